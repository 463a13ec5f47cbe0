/*
 * Opens files only when they are plain files on disk, and reads or writes them whole.
 * OpenRegularFile opens without following reparse points, checks the handle with IsRegular, and
 * only then empties the file with Truncate when asked. ReadAll and WriteAll loop until end of file
 * or until every byte is written.
 */
#include "crash/win32/regular_file.h"

namespace crash {
namespace {

bool IsRegular(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  // FILE_TYPE_DISK rules out pipes and character devices; the attribute test rules out folders,
  // reparse points and devices.
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & kNotPlain) == 0;
}

bool Truncate(HANDLE file) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

}  // namespace

UniqueHandle OpenRegularFile(const wchar_t* path, DWORD access, DWORD share, DWORD disposition) {
  // The device namespace ("\\.\COM1", "\\.\pipe\x") names no file at all.
  if (path[0] == L'\\' && path[1] == L'\\' && path[2] == L'.' && path[3] == L'\\') return {};
  const bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  // CreateFileW itself is never asked to truncate, so nothing is emptied before IsRegular has
  // passed.
  const DWORD open = disposition == CREATE_ALWAYS       ? OPEN_ALWAYS
                     : disposition == TRUNCATE_EXISTING ? OPEN_EXISTING
                                                        : disposition;
  UniqueHandle file(CreateFileW(path, access, share, nullptr, open,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.Valid() || !IsRegular(file.Get())) return {};
  if (truncate && !Truncate(file.Get())) return {};
  return file;
}

bool ReadAll(HANDLE file, std::string& content) {
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) return false;
    if (read == 0) return true;
    content.append(buffer, read);
  }
}

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    // Chunks of at most 1 GiB keep each count within a DWORD.
    const DWORD chunk =
        content.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(content.size());
    DWORD written = 0;
    // A write of zero bytes counts as a failure so the loop cannot spin; after a short write the
    // loop goes on from the first byte not yet written.
    if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
    content.remove_prefix(written);
  }
  return true;
}

}  // namespace crash
