#pragma once

#include <optional>
#include <string>
#include <unordered_set>

namespace framework {

// Which entries of one folder were created, written to, moved in or had their times changed
// since the last look, so that a scan need not look at every file of a large folder to find
// the few that are being copied in (looking at one costs a system call; a folder may hold
// many thousands of entries). Linux: inotify. UI thread only.
class FolderChanges {
 public:
  FolderChanges() = default;
  ~FolderChanges();
  FolderChanges(const FolderChanges&) = delete;
  FolderChanges& operator=(const FolderChanges&) = delete;

  // The names in `folder` touched since the previous call for the same folder, and watches
  // the folder from now on. Nothing (std::nullopt) when that cannot be told: the first call,
  // another folder than before, the folder removed or replaced meanwhile, more changes than
  // the kernel queues, or no watch to be had; every entry must then be looked at.
  std::optional<std::unordered_set<std::string>> TakeChanged(const std::string& folder);

 private:
  void Watch(const std::string& folder);
  bool Drain(std::unordered_set<std::string>& names);
  void Stop();

  int fd_ = -1;  // the inotify instance watching folder_, or -1
  std::string folder_;
};

}  // namespace framework
