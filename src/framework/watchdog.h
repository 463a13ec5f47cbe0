#pragma once

#include <chrono>
#include <memory>

namespace framework {

// Keeps systemd informed that the UI thread's event loop is alive. When the service manager
// started the process with a notification socket it is told READY=1 once the event loop
// runs, WATCHDOG=1 at a quarter of the interval it asked for (WatchdogSec=) for as long as the loop
// turns, and STOPPING=1 when the application is about to quit. A loop that hangs stops the
// keep-alives, so systemd ends the process and restarts the show. Outside systemd nothing
// is sent. Create after the application object and before its event loop runs; UI thread only.
class Watchdog {
 public:
  Watchdog();
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // How often WATCHDOG=1 is sent; zero when systemd asked for no keep-alives.
  std::chrono::milliseconds FeedInterval() const { return feed_interval_; }

 private:
  void Ready();
  void Feed();
  void Stopping();

  // The event loop's side: the keep-alive timer, and the hooks into the loop's start and end.
  class TLoopTimer;
  std::unique_ptr<TLoopTimer> timer_;
  std::chrono::milliseconds feed_interval_{0};
  bool under_systemd_ = false;
  bool stopping_sent_ = false;
};

}  // namespace framework
