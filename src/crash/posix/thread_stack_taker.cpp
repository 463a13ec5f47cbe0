// Each thread's stack is taken by the thread itself: a real-time signal sent to it alone runs
// a handler on it that walks its stack from where the signal interrupted it, while every other
// thread runs on. The handler is installed once and stays: a signal that arrives late (after
// its thread was given up on) finds it still there and is ignored.
#include "crash/thread_stack_taker.h"

#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "crash/posix/signal_context.h"
#include "crash/system_info.h"
#include "crash/thread_stacks.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 48;
// How long a handler that has claimed its request may take to finish the walk.
constexpr std::chrono::milliseconds kFinishWalk{200};
constexpr long kClaimed = -1;

// The one request in flight. `target` is the thread asked; its handler claims the request by
// swapping in kClaimed, so a handler that comes after the asker gave up writes nothing.
struct Request {
  std::atomic<long> target{0};
  int count = 0;
  void* frames[kMaxFrames];
  sem_t done;
};

Request g_request;
std::once_flag g_prepared;

int StackSignal() {
  return SIGRTMAX - 3;
}

void OnStackSignal(int, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  long expected = static_cast<long>(CurrentThreadId());
  if (info && info->si_pid == getpid() &&
      g_request.target.compare_exchange_strong(expected, kClaimed)) {
    g_request.count = StackFromInterrupted(context, g_request.frames, kMaxFrames);
    sem_post(&g_request.done);
  }
  errno = saved_errno;
}

void Install() {
  sem_init(&g_request.done, 0, 0);
  struct sigaction action {};
  action.sa_sigaction = OnStackSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(StackSignal(), &action, nullptr);
}

timespec MonotonicIn(std::chrono::milliseconds wait) {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  const long long nanoseconds = at.tv_nsec + wait.count() * 1000000LL;
  at.tv_sec += nanoseconds / 1000000000LL;
  at.tv_nsec = nanoseconds % 1000000000LL;
  return at;
}

bool Answered(std::chrono::milliseconds wait) {
  const timespec until = MonotonicIn(wait);
  int result;
  do {
    result = sem_clockwait(&g_request.done, CLOCK_MONOTONIC, &until);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

struct ThreadStackTaker::State {
  // A handler claimed its request and did not finish: it may still write the one request's
  // frames, so no thread is asked again in this capture.
  bool stalled = false;
};

ThreadStackTaker::ThreadStackTaker() : state_(std::make_unique<State>()) {
  PrepareThreadStacks();
}

ThreadStackTaker::~ThreadStackTaker() = default;

bool ThreadStackTaker::Take(long long id, std::chrono::milliseconds wait, StackAddresses& stack) {
  if (state_->stalled) return false;
  const long tid = static_cast<long>(id);
  g_request.target.store(tid);
  if (syscall(SYS_tgkill, getpid(), tid, StackSignal()) != 0) {
    g_request.target.store(0);
    return false;
  }
  if (!Answered(wait)) {
    long expected = tid;
    if (g_request.target.compare_exchange_strong(expected, 0)) return false;
    // Its handler claimed the request just now and is finishing the walk.
    if (!Answered(kFinishWalk)) {
      state_->stalled = true;
      return false;
    }
  }
  g_request.target.store(0);
  stack.assign(g_request.frames, g_request.frames + g_request.count);
  return true;
}

void PrepareThreadStacks() {
  std::call_once(g_prepared, Install);
}

}  // namespace crash
