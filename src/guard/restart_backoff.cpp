/*
 * Returns the current wait, then doubles the next up to kLongest: failing short runs wait 1, 2, 4
 * s and so on up to 60 s, and a run of 60 s or more resets the wait to 1 s.
 */
#include "guard/restart_backoff.h"

#include <algorithm>

namespace guard {

std::chrono::milliseconds RestartBackoff::After(std::chrono::milliseconds run) {
  if (run >= kSteadyRun) next_ = kShortest;
  const std::chrono::milliseconds wait = next_;
  next_ = std::min(next_ * 2, kLongest);
  return wait;
}

}  // namespace guard
