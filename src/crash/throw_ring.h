#pragma once

// The memory behind ThrowStackOf: the platform's throw hook records every C++ throw of the
// process in a small ring of the throwing thread, the thrown object and the thrower's stack.
namespace crash {

inline constexpr int kMaxThrowFrames = 48;

struct ThrowRecord {
  void* object;
  int count;
  void* frames[kMaxThrowFrames];
};

// The slot for the throw of `object` on the calling thread, the oldest of the ring, with its
// object set; the hook fills in the frames and their count. Allocates nothing.
ThrowRecord& NextThrowRecord(void* object);

}  // namespace crash
