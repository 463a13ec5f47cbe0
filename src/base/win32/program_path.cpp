/*
 * Asks Windows for the running program's module file name, growing the buffer until the name fits,
 * and converts it to UTF-8.
 */
#include "base/program_path.h"

#include <windows.h>

#include "base/win32/wide_text.h"

namespace base {

std::string ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A result shorter than the buffer means the whole name fit. A result equal to the buffer size
    // means it was truncated.
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    // The buffer doubles from 260 to 520 and so on up to 33280, which is at least 32768, so a name
    // that still does not fit gives an empty result.
    if (path.size() >= 32768) return {};  // longer than any Win32 path
    path.resize(path.size() * 2);
  }
}

}  // namespace base
