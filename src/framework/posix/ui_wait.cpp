#include "framework/ui_wait.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "framework/close_request.h"

namespace framework {

// Close requests reach the program by signals, whose handler marks them at once: a plain
// wait on a condition, looking at the mark every kClosingLook, answers them in time.
class TUiWait::TPlatform {
 public:
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t wakes = 0;
};

TUiWait::TUiWait() : platform_(std::make_unique<TPlatform>()) {}

TUiWait::~TUiWait() = default;

void TUiWait::Wake() {
  {
    std::lock_guard lock(platform_->mutex);
    ++platform_->wakes;
  }
  platform_->changed.notify_all();
}

TUiWait::Outcome TUiWait::Wait(const std::function<bool()>& settled,
                               std::chrono::steady_clock::time_point deadline,
                               const std::function<bool()>& closing) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    std::uint64_t seen = 0;
    {
      std::lock_guard lock(platform_->mutex);
      seen = platform_->wakes;
    }
    if (settled()) return Outcome::kSettled;
    if (closing()) return Outcome::kClosing;
    const auto now = Clock::now();
    if (now >= deadline) return Outcome::kTimedOut;
    std::unique_lock lock(platform_->mutex);
    platform_->changed.wait_until(lock, std::min(deadline, now + kClosingLook),
                                  [&] { return platform_->wakes != seen; });
  }
}

}  // namespace framework
