#include "media/video_window.h"

#include "media/filter_graph.h"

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

// The standard renderer. Not checked here: a renderer that cannot be made leaves the video
// window without one, and docking it then fails.
GraphFilter* TVideoWindow::PrepareFilter(GraphBackend& backend) {
  if (renderer_.filter == nullptr) renderer_ = backend.CreateRenderer(name_);
  return renderer_.filter;
}

// The window handle is taken here, on the UI thread, and given to the renderer before any
// streaming thread could ask for one: the renderer never opens a window of its own. The
// window's events belong to the UI thread: the renderer neither reads input from it nor
// watches it for exposure (that would be a thread polling the window system twenty times a
// second); Exposed asks it to draw again instead.
void TVideoWindow::FilterAdded() {
  window_handle_ = window_->NativeHandle();
  if (renderer_.output == nullptr || !renderer_.output->Dock(window_handle_)) {
    CheckDSError(E_NOINTERFACE, "The renderer has no window control.");
  }
  windowed_ = true;
}

void TVideoWindow::PrepareRemoval() {
  if (renderer_.output == nullptr) return;
  docked_ = false;
  renderer_.output->Undock();
}

void TVideoWindow::FilterRemoved() {
  renderer_ = {};
  windowed_ = false;
  docked_ = false;
}

void TVideoWindow::ControlEvents(TControlEvent event, int) {
  if (event == TControlEvent::cePlay) Dock();
  // Before a file is built, the renderer takes the window's present size (exposing makes it
  // read it), so that the file's first picture is already scaled to fill the window. Only for
  // a size it has not been given yet: exposing waits for the window system twice and draws
  // the last picture again, between one file's end and the next file's first picture.
  if (event == TControlEvent::ceFileRendering && windowed_ && window_->Size() != offered_size_) {
    window_->SyncWindowSystem();
    renderer_.output->Expose();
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
  return renderer_.output != nullptr && renderer_.output->InputConnected();
}

// Docks the renderer over this window as the file starts to play: owner, style, place,
// caption and input, each step checked.
void TVideoWindow::Dock() {
  if (!RendererConnected() || !windowed_) return;
  DockAgain();
}

// Input over the picture stays with this window, which handles none: the renderer was docked
// so at activation and docking it again keeps it so.
void TVideoWindow::DockAgain() {
  if (!windowed_) return;
  if (RendererConnected()) {
    // Owner: the renderer draws into this window.
    CheckDSError(window_handle_ != 0 ? codes::S_OK : codes::E_FAIL,
                 "The video window has no native window.");
    renderer_.output->Dock(window_handle_);
    // Style: a child window, clipped by its siblings.
    CheckDSError(window_->IsChildWindow() ? codes::S_OK : codes::E_FAIL,
                 "The video window is not a child window.");
    CheckDSError(PlaceRenderer() ? codes::S_OK : codes::E_INVALIDARG,
                 "The renderer could not be placed.");
  }
  // Caption: the component's name.
  if (!name_.empty()) window_->SetCaption(name_);
  docked_ = true;
}

// Places the renderer over the whole window. The renderer draws into this window, which the
// layout keeps at the client area's place and size; it learns the size by being exposed.
// Only when the size differs from the one the pictures are stretched to is it placed at the
// new size (it then negotiates the pictures' size again). Returns whether the window has an
// area to draw into.
bool TVideoWindow::PlaceRenderer() {
  const framework::TSize size = window_->Size();
  if (size.Width <= 0 || size.Height <= 0) return false;
  window_->SyncWindowSystem();
  renderer_.output->Expose();
  if (size != offered_size_) {
    offered_size_ = size;
    renderer_.output->Place(size);
  }
  return true;
}

// The window was uncovered: the server has made it black; the renderer draws its picture
// again, if it has one.
void TVideoWindow::Exposed() {
  if (docked_ && windowed_) renderer_.output->Expose();
}

// Follows the window's size: the renderer is placed again; the outcome is not checked.
void TVideoWindow::Resized() {
  if (windowed_ && !FullScreen && docked_) PlaceRenderer();
}

}  // namespace media
