/*
 * Copies a CONTEXT's general registers, instruction pointer and flags into a CpuState marked
 * valid.
 */
#include "crash/win32/cpu_context.h"

namespace crash {

CpuState RegistersOf(const CONTEXT& context) {
  CpuState state{};
  state.valid = true;
  // This order fixes each register's index in state.values.
  const DWORD64 values[kCpuRegisterCount] = {
      context.Rax, context.Rbx, context.Rcx, context.Rdx, context.Rsi, context.Rdi,
      context.Rbp, context.Rsp, context.R8,  context.R9,  context.R10, context.R11,
      context.R12, context.R13, context.R14, context.R15, context.Rip, context.EFlags};
  for (int i = 0; i < kCpuRegisterCount; ++i) state.values[i] = values[i];
  return state;
}

}  // namespace crash
