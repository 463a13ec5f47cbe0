// Waiting on the Win32 message loop: the framework's own ProcessPendingEvents handles the
// messages that make `done` true as they come, and the thread sleeps in between.
#include "support/wait.h"

#include <chrono>

#include "framework/ui_thread.h"

namespace testing_support {

bool WaitUntil(const std::function<bool()>& done, int timeout_ms, int look_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!framework::ProcessPendingEvents(look_ms)) return done();
  }
  return true;
}

}  // namespace testing_support
