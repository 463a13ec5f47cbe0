#include "media/video_window.h"

#include <gst/gst.h>
#include <gst/video/videooverlay.h>

#include "media/filter_graph.h"
#include "media/gst/renderer_bin.h"

namespace media {
namespace {

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);

}  // namespace

// A window of its own for the renderer to draw into. The server keeps it black where no
// picture is, and the renderer draws its last picture again whenever the window is uncovered.
TVideoWindow::TVideoWindow(std::string name, std::unique_ptr<framework::TNativeChild> window)
    : name_(std::move(name)), window_(std::move(window)) {
  window_->OnExpose = [this] { Exposed(); };
  window_->OnResize = [this] { Resized(); };
}

TVideoWindow::~TVideoWindow() {
  if (graph_ != nullptr) {
    graph_->RemoveListener(this);
    graph_->RemoveMember(this);
  }
  FilterRemoved();
}

void TVideoWindow::SetFilterGraph(TFilterGraph* graph) {
  if (graph_ != nullptr) {
    graph_->RemoveListener(this);
    graph_->RemoveMember(this);
  }
  graph_ = graph;
  if (graph_ != nullptr) {
    graph_->InsertMember(this);
    graph_->InsertListener(this);
  }
}

// The standard renderer. Not checked here: a renderer that cannot be created leaves the
// video window without one, and obtaining its window control then fails.
GstElement* TVideoWindow::PrepareFilter() {
  if (renderer_ == nullptr) renderer_ = MakeRendererBin(name_);
  return renderer_;
}

// The window handle is taken here, on the UI thread, and given to the renderer before any
// streaming thread could ask for one: the renderer never opens a window of its own.
void TVideoWindow::FilterAdded() {
  GstElement* drawing = DrawingElement(renderer_);
  if (drawing == nullptr || !GST_IS_VIDEO_OVERLAY(drawing)) {
    CheckDSError(E_NOINTERFACE, "The renderer has no window control.");
  }
  overlay_ = drawing;
  window_handle_ = static_cast<unsigned long>(window_->NativeHandle());
  // The window's events belong to the UI thread: the renderer neither reads input from it nor
  // watches it for exposure (that would be a thread polling the window system twenty times a
  // second); Exposed asks it to draw again instead.
  g_object_set(overlay_, "handle-events", FALSE, "handle-expose", FALSE, "force-aspect-ratio",
               FALSE, nullptr);
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(overlay_), window_handle_);
}

void TVideoWindow::PrepareRemoval() {
  if (renderer_ == nullptr) return;
  docked_ = false;
  const bool stopped = gst_element_set_state(renderer_, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
  CheckDSError(stopped ? codes::S_OK : codes::E_FAIL, "The renderer could not be stopped.");
  GstPad* input = gst_element_get_static_pad(renderer_, "sink");
  if (GstPad* peer = gst_pad_get_peer(input)) {
    const bool unlinked = gst_pad_unlink(peer, input);
    gst_object_unref(peer);
    gst_object_unref(input);
    CheckDSError(unlinked ? codes::S_OK : codes::E_FAIL, "The renderer could not be unlinked.");
    return;
  }
  gst_object_unref(input);
}

void TVideoWindow::FilterRemoved() {
  overlay_ = nullptr;
  docked_ = false;
  if (renderer_ == nullptr) return;
  gst_element_set_state(renderer_, GST_STATE_NULL);
  gst_object_unref(renderer_);
  renderer_ = nullptr;
}

void TVideoWindow::ControlEvents(TControlEvent event, int) {
  if (event == TControlEvent::cePlay) Dock();
  // Before a file is built, the renderer takes the window's present size (exposing makes it
  // read it), so that the file's first picture is already scaled to fill the window.
  if (event == TControlEvent::ceFileRendering && overlay_ != nullptr) {
    window_->SyncWindowSystem();
    gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay_));
    offered_size_ = window_->Size();
  }
}

// A renderer that has to be placed again after the display's palette changed says so with
// EC_PALETTE_CHANGED (DirectShow's does, on a change of display mode). GStreamer's X renderer
// draws in true colour and never asks; its placement follows the window's size instead.
void TVideoWindow::GraphEvents(const TGraphEvent& event) {
  if (event.Code == EC_PALETTE_CHANGED) DockAgain();
}

bool TVideoWindow::RendererConnected() const {
  if (renderer_ == nullptr) return false;
  GstPad* input = gst_element_get_static_pad(renderer_, "sink");
  const bool linked = input != nullptr && gst_pad_is_linked(input);
  if (input != nullptr) gst_object_unref(input);
  return linked;
}

// Docks the renderer over this window as the file starts to play: owner, style, place,
// caption and input, each step checked.
void TVideoWindow::Dock() {
  if (!RendererConnected() || overlay_ == nullptr) return;
  DockAgain();
}

void TVideoWindow::DockAgain() {
  if (overlay_ == nullptr) return;
  if (RendererConnected()) {
    // Owner: the renderer draws into this window.
    CheckDSError(window_handle_ != 0 ? codes::S_OK : codes::E_FAIL,
                 "The video window has no native window.");
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(overlay_), window_handle_);
    // Style: a child window, clipped by its siblings.
    CheckDSError(window_->IsChildWindow() ? codes::S_OK : codes::E_FAIL,
                 "The video window is not a child window.");
    CheckDSError(PlaceRenderer() ? codes::S_OK : codes::E_INVALIDARG,
                 "The renderer could not be placed.");
  }
  // Caption: the component's name.
  if (!name_.empty()) window_->SetCaption(name_);
  // Input over the picture stays with this window, which handles none.
  g_object_set(overlay_, "handle-events", FALSE, nullptr);
  docked_ = true;
}

// Places the renderer over the whole window. The renderer draws into this window, which the
// layout keeps at the client area's place and size; it learns the size by being exposed and
// offers it to its converter. Only when the size differs from the one the pictures are
// stretched to is the converter asked to negotiate again (it then takes a new set of shared
// picture buffers). Returns whether the window has an area to draw into.
bool TVideoWindow::PlaceRenderer() {
  const framework::TSize size = window_->Size();
  if (size.Width <= 0 || size.Height <= 0) return false;
  window_->SyncWindowSystem();
  gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay_));
  if (size != offered_size_) {
    offered_size_ = size;
    GstPad* input = gst_element_get_static_pad(overlay_, "sink");
    gst_pad_push_event(input, gst_event_new_reconfigure());
    gst_object_unref(input);
  }
  return true;
}

// The window was uncovered: the server has made it black; the renderer draws its picture
// again, if it has one.
void TVideoWindow::Exposed() {
  if (docked_ && overlay_ != nullptr) gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay_));
}

// Follows the window's size: the renderer is placed again; the outcome is not checked.
void TVideoWindow::Resized() {
  if (overlay_ != nullptr && !FullScreen && docked_) PlaceRenderer();
}

}  // namespace media
