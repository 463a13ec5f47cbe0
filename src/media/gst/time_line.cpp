#include "media/gst/time_line.h"

#include "media/gst/gst_owned.h"

namespace media {
namespace {

GstClockTime Now(GstElement* pipeline) {
  const Owned<GstClock> clock(gst_element_get_clock(pipeline));
  return clock ? gst_clock_get_time(clock.get()) : GST_CLOCK_TIME_NONE;
}

}  // namespace

void GstTimeLine::Ended(GstElement* pipeline) {
  ended_ = Now(pipeline);
}

// Going on: the pipeline's base time is the end of the file before, and the pipeline keeps it
// (a start time of none) instead of making one from the moment it runs. Afresh: the pipeline
// makes its base time as it runs, from a running time of 0.
void GstTimeLine::Starting(GstElement* pipeline) {
  const GstClockTime ended = ended_.exchange(GST_CLOCK_TIME_NONE);
  const GstClockTime now = Now(pipeline);
  const auto lead = static_cast<GstClockTime>(std::chrono::nanoseconds(lead_).count());
  if (GST_CLOCK_TIME_IS_VALID(ended) && GST_CLOCK_TIME_IS_VALID(now) &&
      now <= ended + kGoesOnWithin && now + lead + kGoesOnWithin >= ended) {
    gst_element_set_start_time(pipeline, GST_CLOCK_TIME_NONE);
    gst_element_set_base_time(pipeline, ended);
  } else {
    gst_element_set_start_time(pipeline, 0);
  }
}

}  // namespace media
