// Records the thrower's stack for every C++ exception. The program is linked with
// --wrap=__cxa_throw (see CMakeLists.txt): every call of the C++ runtime's __cxa_throw, the
// runtime's own throws included (it is linked in statically), comes here first; the stack is
// recorded and the runtime's definition, __real___cxa_throw, takes over.
#include "crash/throw_stack.h"

#include <windows.h>

#include <typeinfo>

#include "crash/memory_read.h"
#include "crash/throw_ring.h"
#include "crash/win32/context_walk.h"
#include "crash/win32/cpu_context.h"

extern "C" [[noreturn]] void __real___cxa_throw(void* object, std::type_info* type,
                                                void (*destructor)(void*));

namespace crash {
namespace {

// The hook's own frames on top of every recorded stack: RecordThrow and __wrap___cxa_throw.
constexpr int kHookFrames = 2;

// The thrower's registers as its call left them, unwound from here through the hook's frames
// (which restores the registers that calls preserve; the others are as the hook had them), its
// stack words, and its stack, walked from there to the thread's start.
__attribute__((noinline)) void RecordThrow(void* object) {
  ThrowRecord& record = NextThrowRecord(object);
  alignas(16) CONTEXT registers{};
  RtlCaptureContext(&registers);
  for (int frame = 0; frame < kHookFrames; ++frame) {
    if (!UnwindToCaller(registers)) return;
  }
  record.context.registers = RegistersOf(registers);
  record.context.at_return_address = true;
  ReadStackDump(registers.Rsp, record.context.stack);
  record.count =
      WalkContext(registers, record.frames, kMaxThrowFrames, SystemFunctionLookup(), true);
}

}  // namespace

// The link option makes the hook part of every program; the unwinder's first use loads
// nothing later, so capturing at the first throw is as cheap as at any other.
void InstallThrowHook() {
  void* warm[1];
  RtlCaptureStackBackTrace(0, 1, warm, nullptr);
}

}  // namespace crash

extern "C" [[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type,
                                                void (*destructor)(void*)) {
  crash::RecordThrow(object);
  __real___cxa_throw(object, type, destructor);
}
