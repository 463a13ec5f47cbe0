/*
 * Wraps plain POSIX descriptor I/O: opening only regular files, reading in pieces, and writing
 * until done. ReadAll builds on ReadPieces.
 */
#include "crash/posix/fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace crash {

int OpenRegularFile(const char* path, int flags, mode_t mode) {
  // O_TRUNC is held back until fstat shows a regular file, and O_NONBLOCK keeps a FIFO open from
  // waiting.
  const int fd = open(path, (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat file {};
  const bool regular = fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
  if (regular && (!(flags & O_TRUNC) || ftruncate(fd, 0) == 0)) return fd;
  close(fd);
  return -1;
}

bool ReadPieces(int fd, const std::function<void(std::string_view)>& take) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A read of 0 is end of file. EINTR retries, and any other error fails.
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

bool ReadAll(int fd, std::string& content) {
  return ReadPieces(fd, [&content](std::string_view piece) { content.append(piece); });
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin.
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace crash
