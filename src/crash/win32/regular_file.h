#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "crash/win32/unique_handle.h"

namespace crash {

// Opens the regular file at `path` (UTF-16, NUL-terminated) with CreateFileW's `access`,
// `share` and `disposition`, without following a reparse point (a symbolic link or junction
// there is refused as it is, never its target). Anything but a plain file on disk there (a
// device such as NUL or COM1, a pipe, a folder, a reparse point) is refused before a byte is
// read or written. CREATE_ALWAYS and TRUNCATE_EXISTING empty the file only once it is known to
// be a regular one. Allocates nothing: a fault filter may call it.
UniqueHandle OpenRegularFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition);

// Appends everything left to read from `file` to `content`; false on a read error.
bool ReadAll(HANDLE file, std::string& content);

// Writes all of `content` to `file`; false when it cannot. Allocates nothing.
bool WriteAll(HANDLE file, std::string_view content);

}  // namespace crash
