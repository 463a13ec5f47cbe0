// Records the thrower's stack for every C++ exception by interposing the C++ runtime's
// __cxa_throw: the program defines (and exports) the symbol, so the runtime's own throws reach
// it too; it records the stack and passes on to the runtime's definition.
#include "crash/throw_stack.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstring>
#include <typeinfo>

#include "crash/throw_ring.h"

namespace crash {
namespace {

// The hook's own frames on top of every recorded stack: Record and __cxa_throw.
constexpr int kHookFrames = 2;

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));
std::atomic<CxaThrow> g_real_throw{nullptr};

CxaThrow RealThrow() {
  CxaThrow real = g_real_throw.load(std::memory_order_acquire);
  if (!real) {
    real = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    g_real_throw.store(real, std::memory_order_release);
  }
  return real;
}

__attribute__((noinline)) void Record(void* object) {
  ThrowRecord& record = NextThrowRecord(object);
  void* frames[kMaxThrowFrames];
  const int count = backtrace(frames, kMaxThrowFrames);
  const int first = count < kHookFrames ? count : kHookFrames;
  record.count = count - first;
  std::memcpy(record.frames, frames + first, sizeof(void*) * record.count);
}

}  // namespace

void InstallThrowHook() {
  RealThrow();
  void* warm[1];
  backtrace(warm, 1);
}

}  // namespace crash

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destructor)(void*)) {
  crash::Record(object);
  crash::RealThrow()(object, type, destructor);
  __builtin_unreachable();
}
