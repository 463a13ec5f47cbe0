#pragma once

#include <cstdint>

#include "crash/cpu_state.h"

// What a signal handler learns from the context the kernel hands it (a ucontext_t). Every
// function here is async-signal-safe.
namespace crash {

// The instruction the thread was at when the signal came.
std::uintptr_t InterruptedPc(const void* context);

// The thread's registers when the signal came.
CpuState RegistersOf(const void* context);

// The calling thread's return addresses from where the signal interrupted it, innermost first,
// without the handler's own frames; at most `capacity`. Returns how many were written.
int StackFromInterrupted(const void* context, void** frames, int capacity);

}  // namespace crash
