#include "media/opening_turn.h"

namespace media {

void OpeningTurn::Begin(Clock::time_point now, std::chrono::milliseconds limit) {
  std::lock_guard lock(mutex_);
  if (!deadline_) deadline_ = now + limit;
}

OpeningTurn::Clock::time_point OpeningTurn::Deadline() const {
  std::lock_guard lock(mutex_);
  return deadline_.value_or(Clock::time_point::max());
}

// The outcome is read only once the turn has come: before it, nothing of the opening is told.
OpeningTurn::Verdict OpeningTurn::At(Clock::time_point now) const {
  std::optional<Clock::time_point> deadline;
  {
    std::lock_guard lock(mutex_);
    deadline = deadline_;
  }
  if (!deadline) return Verdict::kWaiting;
  switch (outcome_.Now()) {
    case OpeningOutcome::State::kReady:
      return Verdict::kReady;
    case OpeningOutcome::State::kFailed:
      return Verdict::kFailed;
    case OpeningOutcome::State::kOpening:
      break;
  }
  return now >= *deadline ? Verdict::kTimedOut : Verdict::kWaiting;
}

}  // namespace media
