#include "media/dshow/platform_thread.h"

#include <atomic>
#include <thread>
#include <utility>

namespace media {
namespace {

std::atomic<int> g_unfinished{0};

}  // namespace

// Counted before the thread exists, so that no moment passes where it runs uncounted; the count
// drops only after `work` and its captures are gone, as those may hold the platform's objects.
void StartPlatformThread(std::function<void()> work) {
  ++g_unfinished;
  std::thread([work = std::move(work)]() mutable {
    std::exchange(work, nullptr)();
    --g_unfinished;
  }).detach();
}

int UnfinishedPlatformThreads() {
  return g_unfinished;
}

}  // namespace media
