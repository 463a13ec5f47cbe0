// Each thread's stack is read while the thread is held (suspended) for that moment alone: its
// registers, then a walk of its frozen stack with unwind tables read beforehand, so nothing
// done while it is held takes a lock that it might own. The other threads run on meanwhile.
#include "crash/thread_stacks.h"

#include <windows.h>

#include <mutex>

#include "crash/stack_trace.h"
#include "crash/system_info.h"
#include "crash/win32/context_walk.h"
#include "crash/win32/unique_handle.h"
#include "crash/win32/unwind_table.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 48;
constexpr std::size_t kMaxThreads = 128;
constexpr DWORD kAccess = THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION;

std::mutex g_capture_mutex;  // one capture at a time

// The stack of the thread `id`, walked while it is held; false when it cannot be held.
bool TakeStack(DWORD id, const UnwindTable& table, StackAddresses& stack) {
  const UniqueHandle thread(OpenThread(kAccess, FALSE, id));
  if (!thread.Valid() || SuspendThread(thread.Get()) == static_cast<DWORD>(-1)) return false;
  alignas(16) CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  void* frames[kMaxFrames];
  int count = 0;
  // GetThreadContext also waits until the thread has really stopped.
  if (GetThreadContext(thread.Get(), &context)) {
    count = WalkContext(context, frames, kMaxFrames, table.Lookup());
  }
  ResumeThread(thread.Get());
  stack.assign(frames, frames + count);
  return count > 0;
}

// "<tid> <name>" split.
ThreadStack Named(const std::string& thread) {
  ThreadStack entry;
  const std::size_t space = thread.find(' ');
  entry.id = std::stoll(thread.substr(0, space));
  if (space != std::string::npos) entry.name = thread.substr(space + 1);
  return entry;
}

}  // namespace

// Holding a thread needs nothing prepared.
void PrepareThreadStacks() {}

std::vector<ThreadStack> CaptureThreadStacks(long long skip, std::chrono::milliseconds bound) {
  const std::lock_guard lock(g_capture_mutex);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const UnwindTable table = UnwindTable::OfLoadedModules();
  const long long self = CurrentThreadId();
  std::vector<ThreadStack> threads;
  for (const std::string& thread : ListThreads()) {
    if (threads.size() == kMaxThreads) break;
    ThreadStack entry = Named(thread);
    if (entry.id == self) {
      entry.stack = CaptureStack();
      entry.taken = true;
    } else if (entry.id != skip && std::chrono::steady_clock::now() < deadline) {
      entry.taken = TakeStack(static_cast<DWORD>(entry.id), table, entry.stack);
    }
    threads.push_back(std::move(entry));
  }
  return threads;
}

}  // namespace crash
