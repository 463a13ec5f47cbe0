#include "framework/qt/outside_requests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "framework/close_request.h"

namespace framework {
namespace {

constexpr std::array<int, 4> kRequestSignals = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};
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

}  // namespace

OutsideRequests::OutsideRequests(std::function<void()> on_close, AfterShow on_after_show)
    : on_close_(std::move(on_close)), on_after_show_(std::move(on_after_show)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_write_end = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  SetHandler(&OnSignal);
}

OutsideRequests::~OutsideRequests() {
  SetHandler(SIG_DFL);
  g_write_end = -1;
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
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
