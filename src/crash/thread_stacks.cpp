/*
 * Lists the process's threads and gives each its stack: the caller captures its own, a
 * ThreadStackTaker asks every other thread in turn, and the thread `skip` and any reached after
 * the deadline stay untaken. A process-wide mutex makes captures wait for one another, and the
 * taker is made once per capture, before any thread is asked.
 */
#include "crash/thread_stacks.h"

#include <algorithm>
#include <mutex>

#include "crash/stack_trace.h"
#include "crash/system_info.h"
#include "crash/thread_stack_taker.h"

namespace crash {
namespace {

constexpr std::size_t kMaxThreads = 128;
// How long one thread may take to give its stack.
constexpr std::chrono::milliseconds kThreadAnswer{200};

std::mutex g_capture_mutex;  // one capture at a time

// "<tid> <name>" split.
ThreadStack Named(const std::string& thread) {
  ThreadStack entry;
  const std::size_t space = thread.find(' ');
  entry.id = std::stoll(thread.substr(0, space));
  if (space != std::string::npos) entry.name = thread.substr(space + 1);
  return entry;
}

}  // namespace

std::vector<ThreadStack> CaptureThreadStacks(long long skip, std::chrono::milliseconds bound) {
  const std::lock_guard lock(g_capture_mutex);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  ThreadStackTaker taker;
  const long long self = CurrentThreadId();
  std::vector<ThreadStack> threads;
  for (const std::string& thread : ListThreads()) {
    // Threads past the 128th are left out of the list altogether, not listed untaken.
    if (threads.size() == kMaxThreads) break;
    ThreadStack entry = Named(thread);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (entry.id == self) {
      entry.stack = CaptureStack();
      entry.taken = true;
    } else if (entry.id != skip && left.count() > 0) {
      // Each thread waits the smaller of the time left and 200 ms: with 150 ms left, 150 ms.
      entry.taken = taker.Take(entry.id, std::min(left, kThreadAnswer), entry.stack);
    }
    threads.push_back(std::move(entry));
  }
  return threads;
}

}  // namespace crash
