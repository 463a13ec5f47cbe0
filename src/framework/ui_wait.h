#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "framework/close_request.h"

namespace framework {

// Holds the UI thread, with a bound, while another thread finishes something the UI thread
// needs (a file being opened). The UI thread stays as responsive as the platform asks of it
// meanwhile: where the window system talks to the program through the UI thread's queue
// (Windows), the wait goes on handling the window system's own messages (painting, close
// requests, the end of the session, messages other threads send to its windows) but none of
// the program's own posted messages or timers, which keep their places in the queue: no
// handler of the program runs inside the wait. Where close requests reach the program without
// the UI thread (POSIX signals), it simply waits. Make and use on the UI thread; Wake from any.
class TUiWait {
 public:
  enum class Outcome { kSettled, kTimedOut, kClosing };
  // How often the wait looks at the close request at least.
  static constexpr std::chrono::milliseconds kClosingLook{50};

  TUiWait();
  ~TUiWait();
  TUiWait(const TUiWait&) = delete;
  TUiWait& operator=(const TUiWait&) = delete;

  // Any thread: what the waiting thread looks at has changed.
  void Wake();

  // UI thread: waits until `settled` holds (kSettled), `deadline` has passed (kTimedOut), or
  // the program is asked to close (kClosing: `closing` says so, or the application's loop is
  // ending). `settled` runs on the UI thread and does its own locking; it and `closing` are
  // asked again after every Wake and at least every kClosingLook.
  Outcome Wait(const std::function<bool()>& settled, std::chrono::steady_clock::time_point deadline,
               const std::function<bool()>& closing = CloseRequested);

 private:
  class TPlatform;
  std::unique_ptr<TPlatform> platform_;
};

}  // namespace framework
