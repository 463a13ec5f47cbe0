/*
 * Tracks whether the running file has stalled and reads where it stands. Starting clears the end
 * and restarts the StallWatch. Stalled reports a stall once, by clearing running_. Read gathers
 * running time, delivery, position and duration from the pipeline and the marks.
 */
#include "media/gst/progress_watch.h"

#include <algorithm>
#include <optional>

namespace media {
namespace {

GstClockTime Later(GstClockTime a, GstClockTime b) {
  // An invalid time yields to a valid one, so a sound mark with no time never holds back the
  // picture's; two invalid times give invalid.
  if (!GST_CLOCK_TIME_IS_VALID(a)) return b;
  if (!GST_CLOCK_TIME_IS_VALID(b)) return a;
  return std::max(a, b);
}

std::optional<PlayProgress::Time> TimeOf(GstClockTime time) {
  if (!GST_CLOCK_TIME_IS_VALID(time)) return std::nullopt;
  return PlayProgress::Time(static_cast<PlayProgress::Time::rep>(time));
}

std::optional<PlayProgress::Time> Query(GstElement* pipeline,
                                        gboolean (*query)(GstElement*, GstFormat, gint64*)) {
  gint64 value = -1;
  // A failed query or a negative value reads as unknown rather than as zero.
  if (!query(pipeline, GST_FORMAT_TIME, &value) || value < 0) return std::nullopt;
  return PlayProgress::Time(value);
}

}  // namespace

void GstProgressWatch::Starting() {
  ended_ = false;
  watch_.Started(StallWatch::Clock::now());
}

bool GstProgressWatch::Stalled(const PlayProgress& progress) {
  // A file that is stopped or has ended never counts as stalled.
  if (!Watching() || !watch_.Stalled(progress, StallWatch::Clock::now())) return false;
  running_ = false;
  return true;
}

// The running time is the pipeline's; the file's data, picture or sound, is marked in the
// same time as its sinks take it.
PlayProgress GstProgressWatch::Read(GstElement* pipeline, const DeliveryMark& picture,
                                    const DeliveryMark* sound) {
  GstClockTime until = picture.Until();
  if (sound != nullptr) until = Later(until, sound->Until());
  PlayProgress progress;
  progress.running = TimeOf(gst_element_get_current_running_time(pipeline));
  progress.delivered = TimeOf(until);
  progress.position = Query(pipeline, &gst_element_query_position);
  progress.duration = Query(pipeline, &gst_element_query_duration);
  return progress;
}

}  // namespace media
