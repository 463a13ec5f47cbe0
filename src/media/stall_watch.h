#pragma once

#include <chrono>
#include <optional>

#include "media/play_progress.h"

namespace media {

// Tells when a running file has stopped delivering, with neither an end nor an error (a
// demuxer that stopped on its own, a share that hangs): the file's running time has passed
// the end of the last data it delivered by the limit, or its position has not moved for the
// limit. A picture that stands longer than the limit (a slide show's) was delivered with its
// whole time ahead, and the position moves on meanwhile, so it is no stall. Values the
// platform cannot tell never make a stall. One per graph; UI thread.
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(10);

  explicit StallWatch(std::chrono::milliseconds limit = kLimit) : limit_(limit) {}

  // A file started running at `now`.
  void Started(Clock::time_point now);
  // Whether the running file, standing at `progress` at `now`, has stalled.
  bool Stalled(const PlayProgress& progress, Clock::time_point now);

 private:
  bool DeliveryOverdue(const PlayProgress& progress) const;
  bool PositionStuck(const PlayProgress& progress, Clock::time_point now);

  const std::chrono::milliseconds limit_;
  std::optional<PlayProgress::Time> last_position_;
  Clock::time_point position_moved_{};
};

// How long the end of a file that has signalled its end is still held, so that its last
// picture stands for its whole time: until the end of the last data delivered, but never past
// the file's length. Zero when either is unknown or already passed.
std::chrono::nanoseconds TimeLeftToPlay(const PlayProgress& progress);

}  // namespace media
