#include "crash/posix/signal_context.h"

#include <execinfo.h>
#include <ucontext.h>

#include <cstring>

namespace crash {
namespace {

constexpr int kMaxHandlerFrames = 16;

// The kernel's order of the registers in the signal context (REG_*), by CpuRegister.
constexpr int kSignalRegisterOf[kCpuRegisterCount] = {
    REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
    REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP, REG_EFL};

const mcontext_t& MachineContext(const void* context) {
  return static_cast<const ucontext_t*>(context)->uc_mcontext;
}

}  // namespace

std::uintptr_t InterruptedPc(const void* context) {
  return static_cast<std::uintptr_t>(MachineContext(context).gregs[REG_RIP]);
}

CpuState RegistersOf(const void* context) {
  CpuState state{};
  state.valid = true;
  for (int i = 0; i < kCpuRegisterCount; ++i) {
    state.values[i] =
        static_cast<std::uint64_t>(MachineContext(context).gregs[kSignalRegisterOf[i]]);
  }
  return state;
}

// The unwinder passes through the kernel's signal frame, so the interrupted instruction shows
// up in the backtrace right after the handler's frames: everything before it is dropped.
int StackFromInterrupted(const void* context, void** frames, int capacity) {
  void* all[kMaxHandlerFrames + 128];
  const int limit = capacity + kMaxHandlerFrames < static_cast<int>(sizeof all / sizeof all[0])
                        ? capacity + kMaxHandlerFrames
                        : static_cast<int>(sizeof all / sizeof all[0]);
  const int count = backtrace(all, limit);
  const std::uintptr_t pc = InterruptedPc(context);
  int first = 0;
  for (int i = 0; i < count && i < kMaxHandlerFrames; ++i) {
    if (reinterpret_cast<std::uintptr_t>(all[i]) == pc) {
      first = i;
      break;
    }
  }
  const int kept = count - first < capacity ? count - first : capacity;
  std::memcpy(frames, all + first, sizeof(void*) * kept);
  return kept;
}

}  // namespace crash
