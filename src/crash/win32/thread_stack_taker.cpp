// Each thread's stack is read while the thread is held (suspended) for that moment alone: its
// registers, then a walk of its frozen stack with unwind tables read beforehand, so nothing
// done while it is held takes a lock that it might own. The other threads run on meanwhile.
#include "crash/thread_stack_taker.h"

#include <windows.h>

#include "crash/thread_stacks.h"
#include "crash/win32/context_walk.h"
#include "crash/win32/unique_handle.h"
#include "crash/win32/unwind_table.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 48;
constexpr DWORD kAccess = THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION;

}  // namespace

// The unwind tables of the modules loaded when the capture starts.
struct ThreadStackTaker::State {
  UnwindTable table = UnwindTable::OfLoadedModules();
};

ThreadStackTaker::ThreadStackTaker() : state_(std::make_unique<State>()) {}

ThreadStackTaker::~ThreadStackTaker() = default;

// Holding a thread takes no time to speak of: `wait` is not needed.
bool ThreadStackTaker::Take(long long id, std::chrono::milliseconds, StackAddresses& stack) {
  const UniqueHandle thread(OpenThread(kAccess, FALSE, static_cast<DWORD>(id)));
  if (!thread.Valid() || SuspendThread(thread.Get()) == static_cast<DWORD>(-1)) return false;
  alignas(16) CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  void* frames[kMaxFrames];
  int count = 0;
  // GetThreadContext also waits until the thread has really stopped.
  if (GetThreadContext(thread.Get(), &context)) {
    count = WalkContext(context, frames, kMaxFrames, state_->table.Lookup());
  }
  ResumeThread(thread.Get());
  stack.assign(frames, frames + count);
  return count > 0;
}

// Holding a thread needs nothing prepared.
void PrepareThreadStacks() {}

}  // namespace crash
