#pragma once

#include <gst/gst.h>

#include <atomic>
#include <chrono>

namespace media {

// The graph's time across files. A file that runs right after the file before it ended goes
// on on that file's time: its time starts where the file before's last picture ends, so that
// its first picture takes the frame slot after that picture and its later pictures keep the
// show's pace. The end is known as the file before has given its sinks all it has, while its
// last picture still shows (GstGraphBackend::Delivered): a change made within that picture's
// time costs the show nothing, and one that takes longer is late by what it took beyond it. A
// file that runs later (the first file, a file opened at its turn, one after a failure) starts
// its time afresh as it runs, so that none of its first pictures is cut short or dropped as
// late.
class GstTimeLine {
 public:
  // How soon after the end of the file before a file must run to go on on its time: within
  // the renderer's allowance for a late picture (a video sink's max-lateness, 20 ms), so that
  // its first picture, drawn already, is not dropped as late when the graph runs.
  static constexpr GstClockTime kGoesOnWithin = 20 * GST_MSECOND;

  // `lead`: how long before the end of the file before's last picture its end is told (see
  // GraphBackend::EndLead). A file run sooner than that before the end, with the same
  // allowance, starts afresh: an end that far ahead is no end that was told, but a picture
  // whose time runs on far beyond it (a file's last picture timed hours long), which the
  // show does not wait for.
  explicit GstTimeLine(std::chrono::milliseconds lead) : lead_(lead) {}

  std::chrono::milliseconds Lead() const { return lead_; }

  // Any thread: the file in `pipeline` has ended, now.
  void Ended(GstElement* pipeline);
  // Any thread: the file in the graph ends at `at` on the graph's clock, now or later.
  void EndsAt(GstClockTime at) { ended_ = at; }

  // UI thread, before `pipeline`, PAUSED with the next file's first picture, goes to PLAYING:
  // sets the time the file's time starts from. Every run decides afresh; the end of the file
  // before counts for one run at most.
  void Starting(GstElement* pipeline);

 private:
  const std::chrono::milliseconds lead_;
  std::atomic<GstClockTime> ended_{GST_CLOCK_TIME_NONE};
};

}  // namespace media
