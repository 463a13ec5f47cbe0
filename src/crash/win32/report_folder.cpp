#include "crash/report_folder.h"

#include <windows.h>

#include "base/win32/wide_text.h"

namespace crash {
namespace {

// A FindFirstFileExW search over every entry of a folder, closed when it goes.
class FolderSearch {
 public:
  explicit FolderSearch(const std::wstring& pattern)
      : handle_(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry_, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH)) {}
  ~FolderSearch() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  // The current entry, or null once the listing has ended (or never began).
  const WIN32_FIND_DATAW* Entry() const {
    return handle_ != INVALID_HANDLE_VALUE && more_ ? &entry_ : nullptr;
  }
  void Next() { more_ = FindNextFileW(handle_, &entry_) != FALSE; }

 private:
  WIN32_FIND_DATAW entry_ = {};
  HANDLE handle_;
  bool more_ = true;
};

constexpr DWORD kNoReport =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

}  // namespace

std::vector<StoredReportFile> ListReportFiles(const std::string& folder,
                                              std::string_view extension) {
  std::vector<StoredReportFile> files;
  for (FolderSearch search(base::Widen(folder + "\\*")); const WIN32_FIND_DATAW* entry =
                                                            search.Entry();
       search.Next()) {
    if ((entry->dwFileAttributes & kNoReport) != 0) continue;
    std::string name = base::Narrow(entry->cFileName);
    if (name.size() <= extension.size() || !name.ends_with(extension)) continue;
    const auto size = (std::uint64_t{entry->nFileSizeHigh} << 32) | entry->nFileSizeLow;
    const auto modified = static_cast<std::int64_t>(
        (std::uint64_t{entry->ftLastWriteTime.dwHighDateTime} << 32) |
        entry->ftLastWriteTime.dwLowDateTime);
    files.push_back({std::move(name), size, modified});
  }
  return files;
}

bool RemoveReportFile(const std::string& folder, const std::string& name) {
  return DeleteFileW(base::Widen(folder + "\\" + name).c_str()) != FALSE;
}

}  // namespace crash
