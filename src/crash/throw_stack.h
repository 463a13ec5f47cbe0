#pragma once

#include <exception>

#include "crash/cpu_state.h"
#include "crash/stack_frame.h"

namespace crash {

// The thrower's call stack, captured when the exception object was thrown on this thread.
// Every C++ throw in the process records its stack in a small per-thread ring, so this finds
// exceptions thrown recently on the calling thread; otherwise the result is empty.
StackAddresses ThrowStackOf(const std::exception_ptr& error);

// The registers at the call that threw `error` on this thread, and the thrower's stack words;
// registers.valid is false when the throw is not found (as for ThrowStackOf).
FaultContext ThrowContextOf(const std::exception_ptr& error);

// Makes sure the throw hook is linked into the program and resolved before the first throw.
void InstallThrowHook();

}  // namespace crash
