// Records the thrower's stack for every C++ exception. The program is linked with
// --wrap=__cxa_throw (see CMakeLists.txt): every call of the C++ runtime's __cxa_throw, the
// runtime's own throws included (it is linked in statically), comes here first; the stack is
// recorded and the runtime's definition, __real___cxa_throw, takes over.
#include "crash/throw_stack.h"

#include <windows.h>

#include <cstring>
#include <typeinfo>

extern "C" [[noreturn]] void __real___cxa_throw(void* object, std::type_info* type,
                                                void (*destructor)(void*));

namespace crash {
namespace {

constexpr int kRingSize = 8;
constexpr int kMaxFrames = 48;
// The hook's own frames on top of every recorded stack: Record and __wrap___cxa_throw.
constexpr int kHookFrames = 2;

struct ThrowRecord {
  void* object;
  int count;
  void* frames[kMaxFrames];
};

thread_local ThrowRecord t_ring[kRingSize];
thread_local int t_next;

// libstdc++'s exception_ptr holds exactly the address of the thrown object.
void* ObjectOf(const std::exception_ptr& error) {
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
  return object;
}

__attribute__((noinline)) void RecordThrow(void* object) {
  ThrowRecord& record = t_ring[t_next];
  t_next = (t_next + 1) % kRingSize;
  record.object = object;
  record.count = RtlCaptureStackBackTrace(kHookFrames, kMaxFrames, record.frames, nullptr);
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
