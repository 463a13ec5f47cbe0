/*
 * Works out how long to delay reporting a take's end, doubling the delay across consecutive short
 * takes.
 */
#include "media/take_pacer.h"

#include <algorithm>

namespace media {

TakePacer::Clock::duration TakePacer::HoldBeforeEnd(Clock::time_point now) {
  const Clock::duration lasted = now - started_;
  if (lasted >= kShortTake) {
    short_takes_in_a_row_ = 0;
    return Clock::duration::zero();
  }
  // The cap of 16 keeps the shift inside an int; the result is capped at kLongestHold anyway.
  const int doublings = std::min(short_takes_in_a_row_, 16);
  ++short_takes_in_a_row_;
  // Third short take in a row: doublings is 2 and least is 600 ms, so a take that lasted 50 ms is
  // held 550 ms; from the seventh, 9600 ms is cut to 5000.
  const Clock::duration least = std::min<Clock::duration>(kShortTake * (1 << doublings),
                                                          kLongestHold);
  return std::max(least - lasted, Clock::duration::zero());
}

}  // namespace media
