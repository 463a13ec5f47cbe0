#pragma once

#include <optional>
#include <string>
#include <unordered_set>

namespace framework {

// Which entries of one folder were created, written to, moved in or had their times changed
// since the last look, so that a scan need not look at every file of a large folder to find
// the few that are being copied in (looking at one costs a system call; a folder may hold
// many thousands of entries). Linux: inotify. One thread at a time.
class FolderChanges {
 public:
  FolderChanges() = default;
  ~FolderChanges();
  FolderChanges(const FolderChanges&) = delete;
  FolderChanges& operator=(const FolderChanges&) = delete;

  // The names in `folder`, open as `folder_fd`, touched since the previous call for the same
  // folder, and watches that folder from now on. Nothing (std::nullopt) when that cannot be
  // told: the first call, another folder than before, the folder removed or replaced
  // meanwhile, more changes than the kernel queues, or no watch to be had; every entry must
  // then be looked at.
  // The same folder is the same file system object, not the same path: a path may name
  // another folder from one call to the next (a link switched to another folder, a file
  // system mounted over it), and a watch on the folder it named before says nothing of the
  // one it names now. So the object open as `folder_fd` is compared with the watched one
  // (device and inode) at every call, and watched itself when they differ.
  std::optional<std::unordered_set<std::string>> TakeChanged(const std::string& folder,
                                                             int folder_fd);

 private:
  struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const Identity&) const = default;
  };

  void Watch(const std::string& folder, int folder_fd, const Identity& identity);
  bool Drain(std::unordered_set<std::string>& names);
  void Stop();

  int fd_ = -1;  // the inotify instance watching folder_, or -1
  std::string folder_;
  Identity identity_;  // of the folder watched
};

}  // namespace framework
