/*
 * Reads and writes a file descriptor in loops until all the data is through, retrying calls that a
 * signal interrupted.
 */
#include "crash/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace crash {

bool ReadAll(int fd, std::string& content) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A read of 0 means end of file, so everything was read.
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    // Writing 0 bytes counts as failure, so the loop cannot spin without making progress.
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace crash
