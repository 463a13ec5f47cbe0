#pragma once

#include <chrono>

namespace media {

// Paces the ends of takes that end almost as soon as they start. A clip that holds no picture
// at all (a file cut short after its headers) ends at once, and a folder holding only such
// clips would otherwise be opened dozens of times a second for as long as the show runs. A
// take shorter than kShortTake has its end held back until kShortTake has passed; each
// further short take in a row holds twice as long, up to kLongestHold. A take of normal length
// ends at once and starts the count afresh, so real clips, however short, are not slowed.
class TakePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kShortTake{150};
  static constexpr std::chrono::milliseconds kLongestHold{5000};

  // A take started at `now`.
  void Started(Clock::time_point now) { started_ = now; }

  // The take ended at `now`: how long its end is to be held back before it is told.
  Clock::duration HoldBeforeEnd(Clock::time_point now);

 private:
  Clock::time_point started_{};
  int short_takes_in_a_row_ = 0;
};

}  // namespace media
