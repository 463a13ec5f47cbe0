#include "framework/ui_thread.h"

#include <map>
#include <stdexcept>

#include "framework/application.h"
#include "framework/catch_point.h"
#include "framework/win32/event_loop.h"
#include "framework/win32/message_window.h"
#include "framework/win32/posted_calls.h"

namespace framework {

// The poster's hidden window: it takes the posted calls as messages, and the delayed ones as
// one-shot timers. Destroying it drops what is still queued and ends its timers.
class TCallPoster::TReceiver {
 public:
  TReceiver()
      : window_(
            [this](UINT msg, WPARAM wparam, LPARAM lparam) { return Take(msg, wparam, lparam); }) {}
  ~TReceiver() { DropQueuedCalls(window_.Handle()); }

  HWND Handle() const { return window_.Handle(); }

  void After(std::chrono::milliseconds delay, std::function<void()> call) {
    const UINT_PTR id = next_id_++;
    if (SetTimer(window_.Handle(), id, static_cast<UINT>(delay.count()), nullptr) == 0) {
      throw std::runtime_error("Not enough timers available.");
    }
    delayed_.emplace(id, std::move(call));
  }

 private:
  bool Take(UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == kCallMessage)
      RunCall(lparam);
    else if (msg == WM_TIMER)
      RunDelayed(wparam);
    else
      return false;
    return true;
  }

  void RunDelayed(UINT_PTR id) {
    KillTimer(window_.Handle(), id);
    auto found = delayed_.find(id);
    if (found == delayed_.end()) return;
    std::function<void()> call = std::move(found->second);
    delayed_.erase(found);
    CatchPoint("Application", call);
  }

  std::map<UINT_PTR, std::function<void()>> delayed_;  // by timer id
  UINT_PTR next_id_ = 1;
  MessageWindow window_;  // last: it goes first, and with it every message that reaches Take
};

TCallPoster::TCallPoster() : receiver_(std::make_unique<TReceiver>()) {}

TCallPoster::~TCallPoster() = default;

void TCallPoster::Post(std::function<void()> call) {
  PostCall(receiver_->Handle(), std::move(call));
}

void TCallPoster::PostAfter(std::chrono::milliseconds delay, std::function<void()> call) {
  receiver_->After(delay, std::move(call));
}

void PostToUiThread(std::function<void()> call) {
  PostCall(ApplicationWindow(), std::move(call));
}

namespace {

// Hands on the messages queued now, until the queue is empty or `deadline` has passed. False
// when the loop is ending: the quit message taken here is put back for the loop that waits
// for it.
bool DispatchPending(std::chrono::steady_clock::time_point deadline) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    DispatchQueued(message);
    if (LoopEnding()) return false;
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  return true;
}

}  // namespace

void DropQueued(HWND window, UINT first, UINT last,
                const std::function<void(const MSG&)>& release) {
  MSG message;
  while (PeekMessageW(&message, window, first, last, PM_REMOVE | PM_NOYIELD)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (release) release(message);
  }
}

bool ProcessPendingEvents(int max_wait_ms) {
  if (Application == nullptr || LoopEnding()) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_wait_ms);
  for (;;) {
    if (!DispatchPending(deadline)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

}  // namespace framework
