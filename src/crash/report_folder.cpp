/*
 * Bounds the total size of one folder's report files by removing the least recently written.
 * KeepReportsWithin splits the path into folder and name, lists the files with the same extension,
 * asks ReportsBeyondBound which ones to drop and removes them.
 */
#include "crash/report_folder.h"

#include <algorithm>
#include <tuple>

#include "crash/report_path.h"

namespace crash {

std::vector<std::string> ReportsBeyondBound(std::vector<StoredReportFile> files,
                                            std::string_view keep, std::uint64_t bound) {
  std::uint64_t total = 0;
  for (const StoredReportFile& file : files) total += file.size;
  // The total is summed before the loop and includes the kept file, so its size counts toward the
  // bound even though it is never removed.
  std::sort(files.begin(), files.end(), [](const StoredReportFile& a, const StoredReportFile& b) {
    return std::tie(a.modified, a.name) < std::tie(b.modified, b.name);
  });
  std::vector<std::string> beyond;
  for (const StoredReportFile& file : files) {
    // Stops once the rest fits: with bound 100 and files of 60, 50 and 40 (oldest first), only the
    // 60 goes, which leaves 90.
    if (total <= bound) break;
    if (file.name == keep) continue;
    total -= file.size;
    beyond.push_back(file.name);
  }
  return beyond;
}

void KeepReportsWithin(const std::string& path, std::uint64_t bound) noexcept {
  try {
    const std::string folder(FolderOf(path));
    std::string_view name = std::string_view(path).substr(folder.size());
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
    const auto dot = name.rfind('.');
    if (name.empty() || dot == std::string_view::npos || dot == 0) return;
    for (const std::string& old :
         ReportsBeyondBound(ListReportFiles(folder, name.substr(dot)), name, bound)) {
      RemoveReportFile(folder, old);
    }
  } catch (...) {
    // Out of memory: the folder stays as it is until the next report.
  }
}

}  // namespace crash
