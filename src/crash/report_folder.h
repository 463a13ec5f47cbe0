#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crash {

// How many bytes the report files of one folder may hold together. Each file is trimmed to
// 100,000 bytes, but a report name that changes every second (as the program's do) makes a
// file per second of failures: a screen that runs for months could fill its disk.
inline constexpr std::uint64_t kReportFolderBound = 64ull * 1024 * 1024;

// A report file as its folder holds it.
struct StoredReportFile {
  std::string name;           // in its folder, no folder part
  std::uint64_t size = 0;     // bytes
  std::int64_t modified = 0;  // last written, in the platform's ticks: only compared
};

// The names among `files` to remove, the least recently written first (equal times: the
// smaller name first), so that what is left holds at most `bound` bytes. The file named
// `keep` (the report just stored) is never among them, even when it alone holds more.
std::vector<std::string> ReportsBeyondBound(std::vector<StoredReportFile> files,
                                            std::string_view keep, std::uint64_t bound);

// Keeps the report files of the folder that holds the report file at `path` within `bound`
// bytes, removing the least recently written first, never the file at `path` itself. The
// report files are the folder's regular files whose names end in the extension of `path`'s
// name (".mbr"): nothing else in the folder is touched or counted, and a name without an
// extension keeps the folder as it is. A file that cannot be removed is passed over. Any
// thread; never throws.
void KeepReportsWithin(const std::string& path, std::uint64_t bound) noexcept;

// The platform's part: the regular files of `folder` whose names end in `extension` (links,
// reparse points and folders are no report files), and their removal.
std::vector<StoredReportFile> ListReportFiles(const std::string& folder,
                                              std::string_view extension);
bool RemoveReportFile(const std::string& folder, const std::string& name);

}  // namespace crash
