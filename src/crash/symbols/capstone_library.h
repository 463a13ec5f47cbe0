#pragma once

#include <capstone/capstone.h>

namespace crash {

// The functions of the Capstone disassembler that the disassembly calls.
struct CapstoneFunctions {
  decltype(&cs_open) open;
  decltype(&cs_disasm) disasm;
  decltype(&cs_free) free;
  decltype(&cs_close) close;
};

// Capstone's functions, or nullptr when the disassembler cannot be had on this machine. The
// first call may load the library and so takes the dynamic loader's lock; any thread, never
// inside a signal handler. The result lives as long as the process.
const CapstoneFunctions* Capstone();

}  // namespace crash
