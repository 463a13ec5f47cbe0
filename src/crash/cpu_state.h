#pragma once

#include <cstdint>

// What the reporter keeps of a thread's processor state and stack at a fault, in plain
// fixed-size records that a fault handler or the throw hook can fill without allocating.
namespace crash {

// The x86-64 registers, in this order; both platforms run on x86-64.
enum CpuRegister : int {
  kRax,
  kRbx,
  kRcx,
  kRdx,
  kRsi,
  kRdi,
  kRbp,
  kRsp,
  kR8,
  kR9,
  kR10,
  kR11,
  kR12,
  kR13,
  kR14,
  kR15,
  kRip,
  kEflags,
  kCpuRegisterCount
};

inline constexpr const char* kCpuRegisterNames[kCpuRegisterCount] = {
    "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp", "r8",
    "r9",  "r10", "r11", "r12", "r13", "r14", "r15", "rip", "eflags"};

struct CpuState {
  bool valid;
  std::uint64_t values[kCpuRegisterCount];
};

// How many words from the stack pointer upward a report shows.
inline constexpr int kStackDumpWords = 64;

struct StackDump {
  std::uintptr_t address;  // of words[0]: the stack pointer
  int count;               // words read; fewer than asked where the stack's memory ends
  std::uint64_t words[kStackDumpWords];
};

// Where a thread failed: its registers at the faulting instruction, or, for an exception, at
// the call that raised it (the instruction pointer is then the call's return address).
struct FaultContext {
  CpuState registers;
  StackDump stack;
  bool at_return_address;
};

}  // namespace crash
