/*
 * Copies the words readable from a stack pointer upward into a StackDump, counting only whole
 * words read.
 */
#include "crash/memory_read.h"

namespace crash {

void ReadStackDump(std::uintptr_t stack_pointer, StackDump& dump) {
  dump.address = stack_pointer;
  const std::size_t read = ReadOwnMemory(stack_pointer, dump.words, sizeof dump.words);
  dump.count = static_cast<int>(read / sizeof dump.words[0]);
}

}  // namespace crash
