#include "framework/sole_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace framework {
namespace {

// The lock file's place: the user's runtime folder (private to the user, emptied at the end
// of the last session); without one, the shared temporary folder under a name that carries
// the user's id.
std::string LockPath(const std::string& program_path) {
  const std::string name = SoleInstanceName(program_path) + ".lock";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name;
  return "/tmp/" + std::to_string(getuid()) + "-" + name;
}

// The lock file opened for this user: never through a link, and only a regular file of the
// user's own (one that another user placed in the shared folder is not trusted). -1 when
// there is none to use.
int OpenLockFile(const std::string& path) {
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// An flock on the lock file: the kernel drops it when the descriptor's last holder ends. The
// descriptor is closed on exec, so no program the player starts keeps the claim alive.
SoleInstance::SoleInstance(const std::string& program_path) : handle_(-1), held_(true) {
  const int fd = OpenLockFile(LockPath(program_path));
  if (fd < 0) return;
  handle_ = fd;
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  held_ = locked == 0 || errno != EWOULDBLOCK;
}

SoleInstance::~SoleInstance() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

}  // namespace framework
