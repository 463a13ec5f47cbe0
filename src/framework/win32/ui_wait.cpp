#include "framework/ui_wait.h"

#include <windows.h>

#include <algorithm>

#include "framework/close_request.h"
#include "framework/win32/event_loop.h"

namespace framework {
namespace {

// Hands on the window system's messages queued now: everything below WM_USER but the timers'
// ticks. Messages sent from other threads are handled by the look itself. False when the
// quit message came (it is put back for the loop that waits for it) or the loop is ending.
bool DispatchSystemMessages() {
  constexpr UINT kRanges[][2] = {{0, WM_TIMER - 1}, {WM_TIMER + 1, WM_USER - 1}};
  for (const auto& range : kRanges) {
    MSG message;
    while (PeekMessageW(&message, nullptr, range[0], range[1], PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      DispatchQueued(message);
      if (LoopEnding()) return false;
    }
  }
  return true;
}

}  // namespace

// The wake is an event object, so that the wait for it and for the window system's messages
// is one.
class TUiWait::TPlatform {
 public:
  TPlatform() : wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~TPlatform() { CloseHandle(wake); }
  TPlatform(const TPlatform&) = delete;
  TPlatform& operator=(const TPlatform&) = delete;

  HANDLE wake;
};

TUiWait::TUiWait() : platform_(std::make_unique<TPlatform>()) {}

TUiWait::~TUiWait() = default;

void TUiWait::Wake() {
  SetEvent(platform_->wake);
}

TUiWait::Outcome TUiWait::Wait(const std::function<bool()>& settled,
                               std::chrono::steady_clock::time_point deadline,
                               const std::function<bool()>& closing) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    if (settled()) return Outcome::kSettled;
    if (closing() || LoopEnding()) return Outcome::kClosing;
    const auto now = Clock::now();
    if (now >= deadline) return Outcome::kTimedOut;
    const auto step = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<Clock::duration>(deadline - now, kClosingLook));
    MsgWaitForMultipleObjectsEx(1, &platform_->wake, static_cast<DWORD>(step.count()), QS_ALLINPUT,
                                0);
    if (!DispatchSystemMessages()) return Outcome::kClosing;
  }
}

}  // namespace framework
