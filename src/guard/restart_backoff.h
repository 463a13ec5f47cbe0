#pragma once

#include <chrono>

namespace guard {

// How long the guard waits before it starts the player again after the player ended with a
// fault. A player that had run for a while comes back at once (its show is back within
// seconds, every time); one that keeps failing soon after its start is started at ever longer
// intervals, doubling up to a minute, so that a crash loop does not spin. One long run sets
// the interval back to the shortest. Plain logic; one guard's own.
class RestartBackoff {
 public:
  static constexpr std::chrono::milliseconds kShortest{1000};
  static constexpr std::chrono::milliseconds kLongest{60000};
  // A run at least this long was a show, not a crash loop.
  static constexpr std::chrono::milliseconds kSteadyRun{60000};

  // The wait before the next start, after a run that lasted `run` and ended in a fault.
  std::chrono::milliseconds After(std::chrono::milliseconds run);

 private:
  std::chrono::milliseconds next_ = kShortest;
};

}  // namespace guard
