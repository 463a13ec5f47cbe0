#pragma once

// The memory behind ThrowStackOf: the platform's throw hook records every C++ throw of the
// process in a small ring of the throwing thread, the thrown object and the thrower's stack.
#include "crash/cpu_state.h"

namespace crash {

inline constexpr int kMaxThrowFrames = 48;

struct ThrowRecord {
  void* object;
  int count;
  void* frames[kMaxThrowFrames];
  // The registers at the throwing call (instruction pointer: its return address) and the
  // thrower's stack words, taken before unwinding reuses that stack.
  FaultContext context;
};

// The slot for the throw of `object` on the calling thread, the oldest of the ring, with its
// object set; the hook fills in the frames and their count. Allocates nothing.
ThrowRecord& NextThrowRecord(void* object);

}  // namespace crash
