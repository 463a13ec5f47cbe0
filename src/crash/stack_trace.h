#pragma once

#include <vector>

#include "crash/stack_frame.h"

namespace crash {

// Loads the unwinder so that later captures allocate nothing and take no loader lock; call
// once at start, before any signal handler may capture.
void PreloadUnwinder();

// The calling thread's return addresses, innermost first, without the `skip` innermost frames
// (this function's own frame is never included).
StackAddresses CaptureStack(int skip = 0);

// Resolves addresses into module, offset and function name (from the dynamic symbol table,
// so the program should export its symbols). Not async-signal-safe.
std::vector<StackFrame> Symbolize(const StackAddresses& addresses);

}  // namespace crash
