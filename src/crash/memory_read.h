#pragma once

#include <cstddef>
#include <cstdint>

#include "crash/cpu_state.h"

namespace crash {

// Copies `size` bytes of this process's memory at `address` into `out`, or as many as are
// readable from its start; returns how many. Memory that is not mapped or not readable gives 0
// instead of a fault. Async-signal-safe; allocates nothing; any thread.
std::size_t ReadOwnMemory(std::uintptr_t address, void* out, std::size_t size);

// The words from `stack_pointer` upward, as far as they are readable.
void ReadStackDump(std::uintptr_t stack_pointer, StackDump& dump);

}  // namespace crash
