/*
 * Docks the renderer bin into an X window and drives it from the UI thread. MakeXRenderer builds
 * the bin and an output that borrows it. The output keeps the bin's drawing element only when it
 * has window control, and every window call goes through that element; without it, Dock returns
 * false and the other calls do nothing. Undock takes the whole bin to NULL and unlinks its input
 * from whatever feeds it.
 */
#include "media/gst/x_video_output.h"

#include <gst/video/videooverlay.h>

#include "media/graph_error.h"
#include "media/gst/gst_owned.h"
#include "media/gst/pads.h"
#include "media/gst/renderer_bin.h"
#include "media/gst/renderer_maker.h"

namespace media {
namespace {

GstElement* WindowControl(GstElement* renderer) {
  GstElement* drawing = DrawingElement(renderer);
  return drawing != nullptr && GST_IS_VIDEO_OVERLAY(drawing) ? drawing : nullptr;
}

}  // namespace

GstRenderer MakeXRenderer(const std::string& name) {
  GstRenderer made{MakeRendererBin(name), nullptr};
  // With no bin, the output stays null as well.
  if (made.element != nullptr) made.output = std::make_unique<XVideoOutput>(made.element.get());
  return made;
}

XVideoOutput::XVideoOutput(GstElement* renderer)
    : renderer_(renderer), overlay_(WindowControl(renderer)) {}

bool XVideoOutput::Dock(std::uintptr_t window) {
  if (overlay_ == nullptr) return false;
  // Pictures arrive already stretched to the window, so the drawing element keeps no aspect ratio
  // and leaves the window's events and exposures to the program.
  g_object_set(overlay_, "handle-events", FALSE, "handle-expose", FALSE, "force-aspect-ratio",
               FALSE, nullptr);
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(overlay_), window);
  return true;
}

// The drawing element learns the window's size by being exposed and offers it upstream; the
// renderer's converter takes it when asked to negotiate again.
void XVideoOutput::Place(framework::TSize) {
  if (overlay_ == nullptr) return;
  const Owned<GstPad> input(gst_element_get_static_pad(overlay_, "sink"));
  // Pushed from the sink pad, the event travels upstream to the bin's converter, which negotiates
  // the new size.
  gst_pad_push_event(input.get(), gst_event_new_reconfigure());
}

void XVideoOutput::Expose() {
  if (overlay_ != nullptr) gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay_));
}

bool XVideoOutput::InputConnected() const {
  return InputLinked(renderer_);
}

void XVideoOutput::Undock() {
  const bool stopped = gst_element_set_state(renderer_, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
  CheckDSError(stopped ? codes::S_OK : codes::E_FAIL, "The renderer could not be stopped.");
  const Owned<GstPad> input(gst_element_get_static_pad(renderer_, "sink"));
  if (const Owned<GstPad> peer{gst_pad_get_peer(input.get())}) {
    const bool unlinked = gst_pad_unlink(peer.get(), input.get());
    CheckDSError(unlinked ? codes::S_OK : codes::E_FAIL, "The renderer could not be unlinked.");
  }
}

}  // namespace media
