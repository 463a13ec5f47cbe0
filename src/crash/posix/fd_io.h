#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace crash {

// Opens the regular file at `path` with `flags` as open() takes them (O_CREAT makes a missing
// file with `mode`), without following a symbolic link and without blocking: anything else
// there (a FIFO, a socket, a device) is refused, never read from, written to or waited on.
// O_TRUNC empties the file only once it is known to be a regular one. Returns the descriptor
// (close-on-exec; O_NONBLOCK stays set, which a regular file ignores) or -1.
// Async-signal-safe.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0644);

// Hands everything left to read from `fd` to `take`, a piece at a time in order (each piece
// valid only during the call); false on a read error.
bool ReadPieces(int fd, const std::function<void(std::string_view)>& take);

// Appends everything left to read from `fd` to `content`; false on a read error.
bool ReadAll(int fd, std::string& content);

// Writes all of `content` to `fd`; false when it cannot. Async-signal-safe.
bool WriteAll(int fd, std::string_view content);

}  // namespace crash
