#include "framework/qt/outside_requests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <vector>

#include "framework/close_request.h"

namespace framework {
namespace {

// Every signal whose default action ends the process is a request here, ignored here, or on
// the crash reporter's fatal path (the faults); only SIGKILL cannot be caught. None may end the
// show without the close path or a report.
constexpr std::array<int, 5> kRequestSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1};
// Signals that ask nothing of the show: no timer of ours runs on signals, nothing of ours
// waits for asynchronous I/O or a power event, and SIGUSR2 has no meaning here. SIGPIPE:
// writing to a pipe or socket whose reader has gone then fails with EPIPE, where it is handled.
constexpr std::array<int, 8> kIgnoredSignals = {SIGPIPE, SIGALRM, SIGUSR2, SIGVTALRM,
                                                SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
volatile sig_atomic_t g_write_end = -1;
std::atomic<bool> g_after_show_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSignal(int signal_number) {
  if (signal_number == SIGUSR1 && g_after_show_pending.exchange(true)) return;
  const int saved_errno = errno;
  if (signal_number != SIGUSR1) MarkCloseRequested();
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  if (g_write_end >= 0) (void)!write(g_write_end, &byte, 1);
  errno = saved_errno;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kRequestSignals) sigaction(s, &action, nullptr);
}

// The ignored signals, the real-time ones included (no code of ours uses them).
std::vector<int> IgnoredSignals() {
  std::vector<int> numbers(kIgnoredSignals.begin(), kIgnoredSignals.end());
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) numbers.push_back(s);
  return numbers;
}

}  // namespace

OutsideRequests::OutsideRequests(std::function<void()> on_close, AfterShow on_after_show)
    : on_close_(std::move(on_close)), on_after_show_(std::move(on_after_show)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_write_end = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  SetHandler(&OnSignal);
  IgnoreSignals();
}

OutsideRequests::~OutsideRequests() {
  for (auto& [signal_number, action] : ignored_) sigaction(signal_number, &action, nullptr);
  SetHandler(SIG_DFL);
  g_write_end = -1;
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

// Only signals left at their default: one that a library of the process handles is its own.
void OutsideRequests::IgnoreSignals() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal_number : IgnoredSignals()) {
    struct sigaction previous = {};
    if (sigaction(signal_number, nullptr, &previous) != 0) continue;
    const bool by_default = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL;
    if (by_default && sigaction(signal_number, &ignore, nullptr) == 0) {
      ignored_.emplace_back(signal_number, previous);
    }
  }
}

void OutsideRequests::Drain() {
  unsigned char byte = 0;
  while (read(pipe_[0], &byte, 1) == 1) {
    if (byte == SIGUSR1) {
      auto done = [] { g_after_show_pending.store(false); };
      if (on_after_show_) on_after_show_(done);
      else done();
    } else if (on_close_) {
      on_close_();
    }
  }
}

}  // namespace framework
