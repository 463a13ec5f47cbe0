// Records the thrower's stack for every C++ exception by interposing the C++ runtime's
// __cxa_throw: the program defines (and exports) the symbol, so the runtime's own throws reach
// it too; it records the stack and passes on to the runtime's definition.
#include "crash/throw_stack.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstring>
#include <typeinfo>

namespace crash {
namespace {

constexpr int kRingSize = 8;
constexpr int kMaxFrames = 48;
// The hook's own frames on top of every recorded stack: Record and __cxa_throw.
constexpr int kHookFrames = 2;

struct ThrowRecord {
  void* object;
  int count;
  void* frames[kMaxFrames];
};

thread_local ThrowRecord t_ring[kRingSize];
thread_local int t_next;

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
  ThrowRecord& record = t_ring[t_next];
  t_next = (t_next + 1) % kRingSize;
  record.object = object;
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const int first = count < kHookFrames ? count : kHookFrames;
  record.count = count - first;
  std::memcpy(record.frames, frames + first, sizeof(void*) * record.count);
}

// libstdc++'s exception_ptr holds exactly the address of the thrown object.
void* ObjectOf(const std::exception_ptr& error) {
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
  return object;
}

}  // namespace

StackAddresses ThrowStackOf(const std::exception_ptr& error) {
  void* object = ObjectOf(error);
  if (!object) return {};
  for (int i = 1; i <= kRingSize; ++i) {
    const ThrowRecord& record = t_ring[(t_next - i + kRingSize) % kRingSize];
    if (record.object == object) return StackAddresses(record.frames, record.frames + record.count);
  }
  return {};
}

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
