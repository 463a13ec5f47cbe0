/*
 * Lists and deletes stored report files in a folder. ListReportFiles returns name, size and
 * modification time for regular files whose names end in the extension; RemoveReportFile unlinks
 * one by name.
 */
#include "crash/report_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace crash {

std::vector<StoredReportFile> ListReportFiles(const std::string& folder,
                                              std::string_view extension) {
  std::vector<StoredReportFile> files;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  if (!dir) return files;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    // The name must be longer than the extension, so a name that is the extension alone is
    // skipped.
    if (name.size() <= extension.size() || !name.ends_with(extension)) continue;
    struct stat info;
    // AT_SYMLINK_NOFOLLOW means symbolic links fail S_ISREG and are skipped.
    if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    // The modification time is in nanoseconds: 2 s and 5 ns give 2000000005.
    files.push_back({std::string(name), static_cast<std::uint64_t>(info.st_size),
                     std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec});
  }
  return files;
}

bool RemoveReportFile(const std::string& folder, const std::string& name) {
  return unlink((folder + "/" + name).c_str()) == 0;
}

}  // namespace crash
