#pragma once

#include <chrono>
#include <mutex>
#include <optional>

#include "media/opening_outcome.h"

namespace media {

// A file's opening as its turn reads it: the outcome the opening's threads tell
// (OpeningOutcome), and the bound of the turn's wait for it. The rule is one for every file,
// whether it is opened at its turn or prepared ahead while the file before plays: the opening
// is waited for the limit from the file's turn, however early it began, so that a file
// prepared ahead never gets less time than one opened at its turn; and what the opening met,
// a failure included, is read at the turn and never before it, a failure as the first one the
// opening met, so that it is told once. Any thread.
class OpeningTurn {
 public:
  using Clock = std::chrono::steady_clock;
  // A local file opens in well under a second, one on a cold disk, a busy USB stick or a share
  // in a few seconds, and such a file must play: the bound is for files that never answer.
  static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(30);

  // What the turn makes of the opening at a given moment.
  enum class Verdict {
    kWaiting,   // the turn has not come, or the file is still opening within the bound
    kReady,     // the file goes into the graph
    kFailed,    // the file fails at its turn with Failure()
    kTimedOut,  // the bound has passed with the file still opening
  };

  // Where the opening's threads tell how it stands.
  OpeningOutcome& Outcome() { return outcome_; }

  // The file's turn came at `now`: its opening is waited for `limit` from here. Only the first
  // call counts.
  void Begin(Clock::time_point now, std::chrono::milliseconds limit = kLimit);
  // Until when the opening is waited for; Clock::time_point::max() until the turn.
  Clock::time_point Deadline() const;
  // What the turn makes of the opening at `now`. An opening that has settled, ready or failed,
  // is taken as it settled, even once the bound has passed.
  Verdict At(Clock::time_point now) const;
  // The failure the turn tells; for a turn that found kFailed.
  GraphFailure Failure() const { return outcome_.Failure(); }

 private:
  OpeningOutcome outcome_;
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> deadline_;  // set at the turn
};

}  // namespace media
