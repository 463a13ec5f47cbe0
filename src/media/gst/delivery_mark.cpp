/*
 * Implements the probe that keeps a DeliveryMark up to date, with the mark either owned by the
 * caller or owned by the probe.
 */
#include "media/gst/delivery_mark.h"

namespace media {
namespace {

// Segment and EOS events are serialized with buffers, so they arrive in stream order on the same
// thread.
constexpr auto kProbeTypes =
    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);

void DeleteMark(gpointer mark) {
  delete static_cast<DeliveryMark*>(mark);
}

}  // namespace

DeliveryMark::DeliveryMark() {
  // Until the first segment event, the default time segment maps a buffer's PTS to an equal
  // running time.
  gst_segment_init(&segment_, GST_FORMAT_TIME);
}

gulong DeliveryMark::Watch(GstPad* input, DeliveryMark& mark) {
  // No destroy notify is passed, so the caller keeps ownership of the mark.
  return gst_pad_add_probe(input, kProbeTypes, &OnData, &mark, nullptr);
}

const DeliveryMark& DeliveryMark::WatchNew(GstPad* input) {
  auto* mark = new DeliveryMark();
  // DeleteMark runs when the probe is removed or the pad goes, freeing the mark.
  gst_pad_add_probe(input, kProbeTypes, &OnData, mark, &DeleteMark);
  return *mark;
}

GstPadProbeReturn DeliveryMark::OnData(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  auto* mark = static_cast<DeliveryMark*>(self);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    mark->Took(GST_PAD_PROBE_INFO_BUFFER(info));
    return GST_PAD_PROBE_OK;
  }
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_SEGMENT:
      gst_event_copy_segment(event, &mark->segment_);
      break;
    case GST_EVENT_EOS:
      mark->End(pad);
      break;
    default:
      break;
  }
  return GST_PAD_PROBE_OK;
}

// A pad without an element (one being taken apart) has no one to tell.
void DeliveryMark::End(GstPad* pad) {
  // The store is made before posting, so a thread handling the message sees Ended() true.
  ended_.store(true, std::memory_order_release);
  GstElement* element = gst_pad_get_parent_element(pad);
  if (element == nullptr) return;
  gst_element_post_message(
      element, gst_message_new_element(GST_OBJECT(element), gst_structure_new_empty(kEndMessage)));
  gst_object_unref(element);
}

// A buffer without a time, or outside the segment, leaves the mark as it was.
void DeliveryMark::Took(const GstBuffer* buffer) {
  const GstClockTime start =
      gst_segment_to_running_time(&segment_, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
  // The running time is NONE when the PTS is unset or falls outside the segment.
  if (!GST_CLOCK_TIME_IS_VALID(start)) return;
  const GstClockTime duration = GST_BUFFER_DURATION(buffer);
  // For example, a start of 2 s with a 40 ms duration marks 2.04 s; without a duration the mark is
  // just the start.
  until_.store(GST_CLOCK_TIME_IS_VALID(duration) ? start + duration : start,
               std::memory_order_relaxed);
}

}  // namespace media
