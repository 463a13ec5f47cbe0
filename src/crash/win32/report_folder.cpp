/*
 * Lists and deletes report files in one folder. ListReportFiles walks the folder with a wildcard
 * search and keeps plain files whose names end with the extension, with their size and last write
 * time. RemoveReportFile deletes one file by name.
 */
#include "crash/report_folder.h"

#include <windows.h>

#include "base/win32/folder_search.h"
#include "base/win32/wide_text.h"

namespace crash {
namespace {

// Folders, reparse points and devices are never listed as reports.
constexpr DWORD kNoReport =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

}  // namespace

std::vector<StoredReportFile> ListReportFiles(const std::string& folder,
                                              std::string_view extension) {
  std::vector<StoredReportFile> files;
  for (base::FolderSearch search(base::Widen(folder + "\\*"));
       const WIN32_FIND_DATAW* entry = search.Entry(); search.Next()) {
    if ((entry->dwFileAttributes & kNoReport) != 0) continue;
    std::string name = base::Narrow(entry->cFileName);
    // The name must be longer than the extension: with ".log", a file named just ".log" is
    // skipped.
    if (name.size() <= extension.size() || !name.ends_with(extension)) continue;
    const auto size = (std::uint64_t{entry->nFileSizeHigh} << 32) | entry->nFileSizeLow;
    // The raw FILETIME value in 100-nanosecond ticks, with no conversion.
    const auto modified =
        static_cast<std::int64_t>((std::uint64_t{entry->ftLastWriteTime.dwHighDateTime} << 32) |
                                  entry->ftLastWriteTime.dwLowDateTime);
    files.push_back({std::move(name), size, modified});
  }
  return files;
}

bool RemoveReportFile(const std::string& folder, const std::string& name) {
  return DeleteFileW(base::Widen(folder + "\\" + name).c_str()) != FALSE;
}

}  // namespace crash
