#pragma once

#include <chrono>
#include <memory>

namespace framework {

// Keeps the service manager that runs the program informed that the UI thread's event loop is
// alive: it is told that the program is ready once the event loop runs, given a keep-alive at
// a quarter of the interval it asked for for as long as the loop turns, and told that the
// program is stopping when the application is about to quit. A loop that hangs stops the
// keep-alives, so the manager ends the process and starts the show again. Where no service
// manager watches the program nothing is sent. Create after the application object and before
// its event loop runs; UI thread only.
class Watchdog {
 public:
  Watchdog();
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // How often a keep-alive is sent; zero when the manager asked for none.
  std::chrono::milliseconds FeedInterval() const { return feed_interval_; }

 private:
  void Ready();
  void Feed();
  void Stopping();

  // The event loop's side: the keep-alive timer, and the hooks into the loop's start and end.
  class TLoopTimer;
  std::unique_ptr<TLoopTimer> timer_;
  std::chrono::milliseconds feed_interval_{0};
  bool under_manager_ = false;
  bool stopping_sent_ = false;
};

}  // namespace framework
