#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "media/graph_error.h"

namespace media {

// A failure as the graph tells it: a status code and its text.
struct GraphFailure {
  HRESULT Code = codes::E_FAIL;
  std::string Text;
};

// How the opening of one file stands, as the threads that open it tell it, for the UI thread
// that waits for it at the file's turn. It is opening until it is ready (its first picture and
// sound are there) or has failed. A file that fails while it waits, ready, for its turn fails
// too: opened at its turn, it would have met the same fault while it was taken to its first
// picture (a broken file often ends its streams before its demuxer reports the fault). Only the
// first failure counts: later ones are dropped, so a failure is told once, and it is held
// untold until the turn asks for it (Failure). Any thread.
class OpeningOutcome {
 public:
  enum class State { kOpening, kReady, kFailed };

  // The file is ready; no effect once it has failed.
  void Ready();
  // The file failed; only the first failure is kept.
  void Fail(GraphFailure failure);

  State Now() const;
  // The opening's failure; kFailed only.
  GraphFailure Failure() const;

 private:
  mutable std::mutex mutex_;
  State state_ = State::kOpening;
  GraphFailure failure_;
};

// Numbers the files that enter the graph, one after another from 1, so that each event can
// name the file it belongs to and those of a file no longer in the graph are dropped as stale.
// Any thread.
class FileNumbers {
 public:
  // A new file entered the graph; returns its number.
  std::uint64_t Enter();
  // The file left the graph; none is in it.
  void Leave();
  // The number of the file in the graph; 0 while there is none.
  std::uint64_t Current() const;
  // Whether an event of file `file` is of the file now in the graph.
  bool IsCurrent(std::uint64_t file) const;

 private:
  mutable std::mutex mutex_;
  std::uint64_t entered_ = 0;
  std::uint64_t current_ = 0;
};

}  // namespace media
