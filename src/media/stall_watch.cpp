#include "media/stall_watch.h"

#include <algorithm>

namespace media {

void StallWatch::Started(Clock::time_point now) {
  last_position_.reset();
  position_moved_ = now;
}

bool StallWatch::Stalled(const PlayProgress& progress, Clock::time_point now) {
  const bool overdue = DeliveryOverdue(progress);
  const bool stuck = PositionStuck(progress, now);
  return overdue || stuck;
}

// Not while nothing timed has been delivered.
bool StallWatch::DeliveryOverdue(const PlayProgress& progress) const {
  if (!progress.running || !progress.delivered) return false;
  return *progress.running > *progress.delivered + limit_;
}

// A position the platform cannot tell counts as moved: only a position seen to stand still is
// a stall.
bool StallWatch::PositionStuck(const PlayProgress& progress, Clock::time_point now) {
  if (!progress.position || progress.position != last_position_) {
    last_position_ = progress.position;
    position_moved_ = now;
    return false;
  }
  return now - position_moved_ >= limit_;
}

std::chrono::nanoseconds TimeLeftToPlay(const PlayProgress& progress) {
  if (!progress.running || !progress.delivered) return {};
  PlayProgress::Time end = *progress.delivered;
  if (progress.duration) end = std::min(end, *progress.duration);
  return std::max(end - *progress.running, PlayProgress::Time::zero());
}

}  // namespace media
