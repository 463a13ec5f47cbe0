#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <signal.h>

#include <functional>
#include <utility>
#include <vector>

namespace framework {

// Turns the requests that reach the process from outside into calls on the UI thread:
// SIGTERM, SIGINT, SIGHUP and SIGQUIT are close requests; SIGUSR1 asks for the after-show
// message. The other signals that would end the process and are no fault (SIGPIPE, SIGALRM,
// SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals) are ignored
// while it exists: nothing ends the show but the close path or a fault's report.
// The signal handlers only write the signal's number into a pipe (async-signal-safe); the
// pipe's reading end is watched by the event loop. One instance per process; UI thread.
//
// After-show requests coalesce, as the kernel does for a signal already pending: from the
// one that is passed on until its handling is done (on_after_show calls the `done` it is
// given, at once or later), further ones are dropped in the signal handler. A burst of them
// thus asks for one handling, instead of queueing one per signal and starving the loop.
class OutsideRequests : public QObject {
 public:
  using AfterShow = std::function<void(std::function<void()> done)>;
  OutsideRequests(std::function<void()> on_close, AfterShow on_after_show);
  ~OutsideRequests() override;

 private:
  void Drain();
  void IgnoreSignals();

  std::function<void()> on_close_;
  AfterShow on_after_show_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::vector<std::pair<int, struct sigaction>> ignored_;  // each signal's action before
};

}  // namespace framework
