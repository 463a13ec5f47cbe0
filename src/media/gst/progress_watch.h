#pragma once

#include <gst/gst.h>

#include <atomic>
#include <chrono>

#include "media/gst/delivery_mark.h"
#include "media/play_progress.h"
#include "media/stall_watch.h"

namespace media {

// Where the file running in the graph stands, read from the graph's pipeline and from the
// marks of what its sinks were given, and whether it has stalled by StallWatch's rule.
// Started, stopped and asked on the UI thread; Ended from any thread.
class GstProgressWatch {
 public:
  explicit GstProgressWatch(std::chrono::milliseconds limit) : watch_(limit) {}

  // The file is about to run: its end is not reached, and its delivery is watched from now.
  void Starting();
  // The file runs; Stopped: no file runs.
  void Running() { running_ = true; }
  void Stopped() { running_ = false; }
  // Any thread: the running file has reached its end.
  void Ended() { ended_ = true; }

  // Whether a file runs that has not reached its end.
  bool Watching() const { return running_ && !ended_; }
  // Whether the running file, standing at `progress`, has stalled; a stalled file counts as
  // stopped from then on, so that it is told once.
  bool Stalled(const PlayProgress& progress);

  // The running time and position of `pipeline`, and how far its file's picture (`picture`)
  // and sound (`sound`, null when it has none) were delivered.
  static PlayProgress Read(GstElement* pipeline, const DeliveryMark& picture,
                           const DeliveryMark* sound);

 private:
  StallWatch watch_;
  bool running_ = false;
  std::atomic<bool> ended_{false};
};

}  // namespace media
