#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crash {

struct DisassemblyLine {
  std::uintptr_t address = 0;
  std::string text;    // "mov dword ptr [rax], 1", or why there is no instruction
  bool crash = false;  // the instruction that failed
  bool operator==(const DisassemblyLine&) const = default;
};

// Up to `limit` instructions of this process's code around `crash_address`, the one that holds
// it marked: those before it, it, and those after it, about as many before as after. x86 code
// cannot be decoded backwards, so decoding starts at `function_start`, the start of the
// function that holds the crash (0 when unknown: then it starts at the crash address and shows
// only what follows). Code that cannot be read, or no disassembler on the machine, gives one
// marked line that says so. Loads the disassembler the first time (see Capstone()). Reads
// memory safely; not async-signal-safe.
std::vector<DisassemblyLine> DisassembleAround(std::uintptr_t crash_address,
                                               std::uintptr_t function_start, int limit);

}  // namespace crash
