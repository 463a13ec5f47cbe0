#include "player/folder_scan.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace player {

// What a scan's thread shares with the UI thread. The thread posts its result only while
// `poster` is set, under `mutex`; Abandon clears it under the same lock, so nothing is posted
// through a poster that is going, and a result already queued finds `abandoned` set.
struct FolderScan::Shared {
  std::mutex mutex;
  framework::TCallPoster* poster = nullptr;
  bool abandoned = false;  // UI thread
  std::atomic<bool> finished{false};
};

FolderScan::FolderScan() = default;

FolderScan::~FolderScan() {
  Abandon();
}

void FolderScan::Start(std::function<Listing()> list, Done done) {
  Abandon();
  auto shared = std::make_shared<Shared>();
  shared->poster = &poster_;
  shared_ = shared;
  thread_ = std::thread([shared, list = std::move(list), done = std::move(done)]() mutable {
    Listing names;
    std::exception_ptr error;
    try {
      names = list();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(shared->mutex);
      if (shared->poster != nullptr) {
        shared->poster->Post(
            [shared, done = std::move(done), names = std::move(names), error]() mutable {
              if (!shared->abandoned) done(std::move(names), error);
            });
      }
    }
    shared->finished = true;
  });
}

// A thread that has finished is joined; one still listing (a folder on a disk that does not
// answer) is let go rather than waited for, holding only what it shares.
void FolderScan::Abandon() {
  if (shared_) {
    std::lock_guard lock(shared_->mutex);
    shared_->poster = nullptr;
    shared_->abandoned = true;
  }
  if (thread_.joinable()) {
    if (shared_->finished)
      thread_.join();
    else
      thread_.detach();
  }
  shared_.reset();
}

}  // namespace player
