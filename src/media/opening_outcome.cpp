/*
 * Each call takes the object's mutex, so the threads that open a file and the UI thread see one
 * consistent state.
 */
#include "media/opening_outcome.h"

#include <utility>

namespace media {

void OpeningOutcome::Ready() {
  std::lock_guard lock(mutex_);
  // Only an opening still in progress becomes ready, so a recorded failure is never overwritten.
  if (state_ == State::kOpening) state_ = State::kReady;
}

void OpeningOutcome::Fail(GraphFailure failure) {
  std::lock_guard lock(mutex_);
  if (state_ == State::kFailed) return;
  state_ = State::kFailed;
  failure_ = std::move(failure);
}

OpeningOutcome::State OpeningOutcome::Now() const {
  std::lock_guard lock(mutex_);
  return state_;
}

GraphFailure OpeningOutcome::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::uint64_t FileNumbers::Enter() {
  std::lock_guard lock(mutex_);
  // entered_ keeps counting after Leave, so a file entering again gets a fresh number and its old
  // events stay stale.
  current_ = ++entered_;
  return current_;
}

void FileNumbers::Leave() {
  std::lock_guard lock(mutex_);
  current_ = 0;
}

std::uint64_t FileNumbers::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

bool FileNumbers::IsCurrent(std::uint64_t file) const {
  std::lock_guard lock(mutex_);
  // Zero means no file, so no event matches while the graph is empty.
  return file != 0 && file == current_;
}

}  // namespace media
