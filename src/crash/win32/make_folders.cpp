#include <windows.h>

#include "base/win32/wide_text.h"
#include "crash/report_path.h"

namespace crash {
namespace {

constexpr std::size_t kMaxPath = 4096;

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Where the first folder that may have to be made starts: after "X:\", after
// "\\server\share\" (neither of which can be made), or after a leading separator.
std::size_t FirstMadeLevel(const wchar_t* path) {
  if (path[0] != L'\0' && path[1] == L':') return IsSeparator(path[2]) ? 3 : 2;
  if (!IsSeparator(path[0])) return 0;
  if (!IsSeparator(path[1])) return 1;
  std::size_t at = 2;
  for (int names = 0; names < 2; ++names) {
    while (path[at] != L'\0' && !IsSeparator(path[at])) ++at;
    if (path[at] != L'\0') ++at;
  }
  return at;
}

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// One level at a time, from a copy of the path in a fixed buffer: the fault filter calls this
// with the heap possibly in the faulting thread's hands.
bool MakeFoldersFor(char* path) {
  wchar_t wide[kMaxPath];
  if (!base::WidenInto(path, wide, kMaxPath)) return false;
  for (std::size_t at = FirstMadeLevel(wide); wide[at] != L'\0'; ++at) {
    if (!IsSeparator(wide[at]) || at == 0 || IsSeparator(wide[at - 1])) continue;
    const wchar_t separator = wide[at];
    wide[at] = L'\0';
    // A folder that is there already may refuse to be made again with another error than
    // ERROR_ALREADY_EXISTS (a share's root, a folder the user may not write into).
    const bool there = CreateDirectoryW(wide, nullptr) || IsFolder(wide);
    wide[at] = separator;
    if (!there) return false;
  }
  return true;
}

}  // namespace crash
