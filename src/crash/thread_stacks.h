#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "crash/stack_frame.h"

namespace crash {

// One thread's stack as it ran when it was taken.
struct ThreadStack {
  long long id = 0;
  std::string name;
  StackAddresses stack;  // innermost first: where the thread was, then its callers
  bool taken = false;    // false: the thread did not give its stack in time, or ended
};

// Every thread of the process with its stack. The other threads run on: each is held only
// for the moment its stack is read, one at a time. The calling thread gives its own stack;
// `skip` (the failing thread, whose stack the report has already) is listed untaken. Threads
// not reached within `bound` are listed untaken. Not async-signal-safe; one caller at a time
// (others wait).
std::vector<ThreadStack> CaptureThreadStacks(long long skip, std::chrono::milliseconds bound);

// Prepares what capturing needs (a signal handler, say) at start, so that a report later does
// no set-up. Any thread; idempotent.
void PrepareThreadStacks();

}  // namespace crash
