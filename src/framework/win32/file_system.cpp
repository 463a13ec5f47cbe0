#include "framework/file_system.h"

#include <windows.h>

#include "base/win32/wide_text.h"

namespace framework {
namespace {

// The attributes of `path`, or INVALID_FILE_ATTRIBUTES when it cannot be looked at.
DWORD Attributes(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(base::Widen(path).c_str(), GetFileExInfoStandard, &data)) {
    return INVALID_FILE_ATTRIBUTES;
  }
  return data.dwFileAttributes;
}

}  // namespace

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool MakeFolder(const std::string& path) {
  return CreateDirectoryW(base::Widen(path).c_str(), nullptr) != FALSE;
}

}  // namespace framework
