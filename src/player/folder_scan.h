#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/ui_thread.h"

namespace player {

// Lists the media folder on a thread of its own and brings the listing back to the UI thread,
// so that a folder of many entries (150,000 dangling links take a tenth of a second and more
// to list and sort) or one on a slow disk never holds the UI thread. One scan at a time.
// Create, use and destroy on the UI thread.
class FolderScan {
 public:
  using Listing = std::vector<std::string>;
  // UI thread: the listing, or the exception that ended it (then `names` is empty).
  using Done = std::function<void(Listing names, std::exception_ptr error)>;

  FolderScan();
  // Abandon(); a thread still listing is left to end by itself.
  ~FolderScan();
  FolderScan(const FolderScan&) = delete;
  FolderScan& operator=(const FolderScan&) = delete;

  // Runs `list` on the scan's thread, then `done` on the UI thread behind the events already
  // queued. `list` must own what it uses: it may outlive this object. Only once the previous
  // scan's `done` has run, or it was abandoned.
  void Start(std::function<Listing()> list, Done done);

  // A scan still running is forgotten: its `done` never runs.
  void Abandon();

 private:
  struct Shared;

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  framework::TCallPoster poster_;
};

}  // namespace player
