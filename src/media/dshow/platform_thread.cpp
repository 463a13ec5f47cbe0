#include "media/dshow/dshow_api.h"

#include "media/dshow/platform_thread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace media {
namespace {

std::atomic<int> g_unfinished{0};

// Set whenever one of the threads has ended; made before any thread can use it.
HANDLE EndedEvent() {
  static const HANDLE ended = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return ended;
}

}  // namespace

// Counted before the thread exists, so that no moment passes where it runs uncounted; the count
// drops only after `work` and its captures are gone, as those may hold the platform's objects,
// or at once when no thread could be made.
void StartPlatformThread(std::function<void()> work) {
  EndedEvent();
  ++g_unfinished;
  try {
    std::thread([work = std::move(work)]() mutable {
      std::exchange(work, nullptr)();
      --g_unfinished;
      SetEvent(EndedEvent());
    }).detach();
  } catch (...) {
    --g_unfinished;
    throw;
  }
}

int UnfinishedPlatformThreads() {
  return g_unfinished;
}

bool AwaitPlatformThreads(std::chrono::milliseconds bound) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + bound;
  const HANDLE ended = EndedEvent();
  while (g_unfinished > 0) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    MsgWaitForMultipleObjectsEx(1, &ended, static_cast<DWORD>(left.count()), QS_SENDMESSAGE, 0);
    // Handles the messages sent from other threads only; anything posted stays queued.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  return true;
}

}  // namespace media
