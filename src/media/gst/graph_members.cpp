/*
 * Keeps the graph's pipeline and its members' elements, and links a file's video pad through them.
 * Create and Release bracket one pipeline. CreateRenderer and BindFilter make handles kept in
 * made_, which AddFilter puts into the pipeline (the renderer apart from the in-path filters) and
 * RemoveFilter takes out and drops. LinkPicture, Flush, Unlink and EndPictures then act only on
 * the members AddFilter has put in.
 */
#include "media/gst/graph_members.h"

#include <algorithm>
#include <utility>

#include "media/gst/bus_handler.h"
#include "media/gst/filter_binding.h"
#include "media/gst/pads.h"
#include "media/gst/renderer_bin.h"
#include "media/gst/window_picture.h"
#include "media/video_output.h"

namespace media {
namespace {

void EndStream(GstElement* renderer, gpointer) {
  const Owned<GstPad> input(gst_element_get_static_pad(renderer, "sink"));
  gst_pad_send_event(input.get(), gst_event_new_eos());
}

}  // namespace

void GstGraphMembers::Create(GstBusSyncHandler handler, gpointer data) {
  // A second Create first drops the earlier pipeline and everything made for it.
  Release();
  pipeline_ = Sink(gst_pipeline_new("FilterGraph"));
  SetBusHandler(pipeline_.get(), handler, data);
}

void GstGraphMembers::Release() {
  if (pipeline_ == nullptr) return;
  // The pipeline is stopped before its bus handler is cleared and it is dropped.
  gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  SetBusHandler(pipeline_.get(), nullptr, nullptr);
  pipeline_.reset();
  renderer_ = nullptr;
  filters_.clear();
  // As in Drop, the output goes before the handles in made_.
  output_.reset();
  made_renderer_ = nullptr;
  made_.clear();
}

// The renderer replaces any made before it in this graph.
RendererHandles GstGraphMembers::CreateRenderer(const std::string& name) {
  GstRenderer made = make_renderer_(name);
  // A failed make returns empty handles and leaves the earlier renderer and output as they were.
  if (made.element == nullptr) return {};
  output_ = std::move(made.output);
  made_renderer_ = Keep(std::make_unique<GstFilter>(std::move(made.element)));
  return {made_renderer_, output_.get()};
}

GraphFilter* GstGraphMembers::BindFilter(const TFilterReference& reference,
                                         const std::string& name) {
  Owned<GstElement> element = BindFilterReference(reference, name);
  if (element == nullptr) return nullptr;
  return Keep(std::make_unique<GstFilter>(std::move(element)));
}

GraphFilter* GstGraphMembers::Keep(std::unique_ptr<GstFilter> filter) {
  made_.push_back(std::move(filter));
  return made_.back().get();
}

bool GstGraphMembers::AddFilter(GraphFilter* filter) {
  GstElement* element = ElementOf(filter);
  if (pipeline_ == nullptr || element == nullptr) return false;
  if (!gst_bin_add(GST_BIN(pipeline_.get()), element)) return false;
  // Only the handle from the latest CreateRenderer becomes the renderer; a probe on its first sink
  // pad feeds picture_mark_.
  if (filter == made_renderer_) {
    renderer_ = element;
    if (const Owned<GstPad> input = FirstPad(element, GST_PAD_SINK)) {
      renderer_probe_ = DeliveryMark::Watch(input.get(), picture_mark_);
    }
  } else {
    // Kept in the order they were added, which is the order LinkPicture tries them in.
    filters_.push_back(element);
  }
  gst_element_sync_state_with_parent(element);
  return true;
}

// The filter is stopped before it leaves the pipeline, and dropped after.
bool GstGraphMembers::RemoveFilter(GraphFilter* filter) {
  GstElement* element = ElementOf(filter);
  if (pipeline_ == nullptr || element == nullptr) return false;
  if (element == renderer_) {
    if (const Owned<GstPad> input = FirstPad(element, GST_PAD_SINK)) {
      gst_pad_remove_probe(input.get(), renderer_probe_);
    }
    renderer_ = nullptr;
  }
  std::erase(filters_, element);
  // Stopped while still in the bin, so its threads end before it leaves.
  gst_element_set_state(element, GST_STATE_NULL);
  const bool removed = gst_bin_remove(GST_BIN(pipeline_.get()), element);
  // The handle is dropped even when the bin refused the removal; `filter` must not be used after.
  Drop(filter);
  return removed;
}

// The renderer's output goes before its element, which it borrows.
void GstGraphMembers::Drop(GraphFilter* filter) {
  if (filter == made_renderer_) {
    output_.reset();
    made_renderer_ = nullptr;
  }
  std::erase_if(made_, [filter](const auto& made) { return made.get() == filter; });
}

// Each in-path filter is used where it links and passed over where it does not; the picture
// always ends at the renderer.
bool GstGraphMembers::LinkPicture(GstPad* video_out) {
  if (renderer_ == nullptr) return false;
  Owned<GstPad> current = Ref(video_out);
  for (GstElement* filter : filters_) {
    const Owned<GstPad> in = FirstPad(filter, GST_PAD_SINK);
    Owned<GstPad> out = FirstPad(filter, GST_PAD_SRC);
    // A filter is passed over when it lacks a sink or source pad, its sink is already linked, or
    // the link is refused. With A and B where B refuses the caps, the video goes to A, and A's
    // output goes to the renderer.
    if (in != nullptr && out != nullptr && !gst_pad_is_linked(in.get()) &&
        gst_pad_link(current.get(), in.get()) == GST_PAD_LINK_OK) {
      current = std::move(out);
    }
  }
  const Owned<GstPad> renderer_in(gst_element_get_static_pad(renderer_, "sink"));
  bool linked = gst_pad_link(current.get(), renderer_in.get()) == GST_PAD_LINK_OK;
  // When the end of the filter path will not link, every filter is unlinked and the video is
  // linked straight to the renderer; with no filter used, that link was already tried.
  if (!linked && current.get() != video_out) {
    for (GstElement* filter : filters_) UnlinkAll(filter);
    linked = gst_pad_link(video_out, renderer_in.get()) == GST_PAD_LINK_OK;
  }
  return linked;
}

Owned<GstCaps> GstGraphMembers::DrawnPicture() const {
  if (!filters_.empty()) return nullptr;
  return media::DrawnPicture(DrawingElement(renderer_));
}

// Not on this thread: a sink that takes EOS in PAUSED holds the sending thread until it runs.
void GstGraphMembers::EndPictures() {
  // EndStream then sends EOS to the renderer's sink pad on a GStreamer pool thread.
  if (renderer_ != nullptr) gst_element_call_async(renderer_, &EndStream, nullptr, nullptr);
}

std::vector<Owned<GstPad>> GstGraphMembers::Inputs() const {
  std::vector<Owned<GstPad>> inputs;
  auto add = [&](GstElement* member) {
    if (Owned<GstPad> pad = FirstPad(member, GST_PAD_SINK)) inputs.push_back(std::move(pad));
  };
  // Filters first, then the renderer; only each one's first sink pad.
  for (GstElement* filter : filters_) add(filter);
  if (renderer_ != nullptr) add(renderer_);
  return inputs;
}

void GstGraphMembers::Flush(bool start) {
  for (const Owned<GstPad>& pad : Inputs()) {
    gst_pad_send_event(pad.get(),
                       start ? gst_event_new_flush_start() : gst_event_new_flush_stop(TRUE));
  }
}

void GstGraphMembers::Unlink() {
  for (GstElement* filter : filters_) UnlinkAll(filter);
  if (renderer_ != nullptr) UnlinkAll(renderer_);
}

}  // namespace media
