#include "framework/posix/folder_changes.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace framework {
namespace {

// Writes, new entries, entries renamed in, and time stamps set by hand (touch, a copy that
// keeps its source's times).
constexpr std::uint32_t kChanges = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;
// The folder itself gone or renamed away: the watch no longer says anything of `folder_`.
constexpr std::uint32_t kLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// The file system object `info` describes: its device and inode.
template <class Identity>
Identity IdentityOf(const struct stat& info) {
  return {static_cast<unsigned long long>(info.st_dev),
          static_cast<unsigned long long>(info.st_ino)};
}

}  // namespace

FolderChanges::~FolderChanges() {
  Stop();
}

std::optional<std::unordered_set<std::string>> FolderChanges::TakeChanged(const std::string& folder,
                                                                          int folder_fd) {
  struct stat info;
  if (fstat(folder_fd, &info) != 0) {
    Stop();
    return std::nullopt;
  }
  const auto identity = IdentityOf<Identity>(info);
  std::unordered_set<std::string> names;
  if (fd_ >= 0 && folder == folder_ && identity == identity_ && Drain(names)) return names;
  Stop();
  Watch(folder, folder_fd, identity);
  return std::nullopt;
}

// Watches the very folder open as `folder_fd`, through its /proc/self/fd link, so that the
// path cannot name another folder between the look at its identity and the watch. Without
// /proc, the watch goes on the path, and is kept only when the path still names that folder
// once it is made.
void FolderChanges::Watch(const std::string& folder, int folder_fd, const Identity& identity) {
  constexpr std::uint32_t kMask = kChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  const std::string by_fd = "/proc/self/fd/" + std::to_string(folder_fd);
  bool watching = inotify_add_watch(fd_, by_fd.c_str(), kMask) >= 0;
  if (!watching && inotify_add_watch(fd_, folder.c_str(), kMask) >= 0) {
    struct stat info;
    watching = stat(folder.c_str(), &info) == 0 && IdentityOf<Identity>(info) == identity;
  }
  if (!watching) {
    Stop();
    return;
  }
  folder_ = folder;
  identity_ = identity;
}

// Reads every queued event; false when one of them says the watch can no longer be trusted.
bool FolderChanges::Drain(std::unordered_set<std::string>& names) {
  alignas(inotify_event) char buffer[16 * 1024];
  bool trusted = true;
  for (;;) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return trusted && (length == 0 || errno == EAGAIN);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & (kLost | IN_Q_OVERFLOW))
        trusted = false;
      else if (event->len > 0)
        names.emplace(event->name, strnlen(event->name, event->len));
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void FolderChanges::Stop() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  folder_.clear();
}

}  // namespace framework
