/*
 * Carries heap-allocated calls to the UI thread in the lParam of kCallMessage. PostCall hands
 * ownership to the message, and RunCall or DropQueuedCalls takes it back through TakeCall into a
 * unique_ptr that frees it.
 */
#include "framework/win32/posted_calls.h"

#include <memory>

#include "framework/catch_point.h"
#include "framework/win32/event_loop.h"

namespace framework {
namespace {

using Call = std::function<void()>;

std::unique_ptr<Call> TakeCall(LPARAM call) {
  return std::unique_ptr<Call>(reinterpret_cast<Call*>(call));
}

}  // namespace

bool PostCall(HWND window, std::function<void()> call) {
  auto queued = std::make_unique<Call>(std::move(call));
  if (window == nullptr ||
      !PostMessageW(window, kCallMessage, 0, reinterpret_cast<LPARAM>(queued.get()))) {
    return false;
  }
  // Released only after a successful post; on failure the unique_ptr still owns the call and frees
  // it here.
  queued.release();  // owned by the message now
  return true;
}

void RunCall(LPARAM call) {
  const std::unique_ptr<Call> taken = TakeCall(call);
  CatchPoint("Application", *taken);
}

void DropQueuedCalls(HWND window) {
  DropQueued(window, kCallMessage, kCallMessage,
             [](const MSG& message) { TakeCall(message.lParam); });
}

}  // namespace framework
