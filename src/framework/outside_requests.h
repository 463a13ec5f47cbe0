#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>

namespace framework {

// Turns the requests that reach the process from outside into calls on the UI thread:
// SIGTERM, SIGINT and SIGHUP are close requests; SIGUSR1 asks for the after-show message.
// The signal handlers only write the signal's number into a pipe (async-signal-safe); the
// pipe's reading end is watched by the event loop. One instance per process; UI thread.
class OutsideRequests : public QObject {
 public:
  OutsideRequests(std::function<void()> on_close, std::function<void()> on_after_show);
  ~OutsideRequests() override;

 private:
  void Drain();

  std::function<void()> on_close_;
  std::function<void()> on_after_show_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace framework
