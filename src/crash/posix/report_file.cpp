#include "crash/report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "crash/posix/fd_io.h"
#include "crash/posix/unique_fd.h"
#include "crash/report_merge.h"
#include "crash/report_path.h"

namespace crash {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLockPoll = std::chrono::milliseconds(5);
constexpr int kOpenAttempts = 8;

bool LockWithin(int fd, std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockPoll);
  }
  return true;
}

// Whether `fd` still is the file at `path` (another writer may have renamed a new one in).
bool StillAtPath(int fd, const std::string& path) {
  struct stat held {
  }, current{};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &current) == 0 &&
         held.st_dev == current.st_dev && held.st_ino == current.st_ino;
}

// Opens (creating if missing) and locks the file at `path`, or gives an invalid fd.
UniqueFd OpenExclusive(const std::string& path, std::chrono::milliseconds lock_wait) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    UniqueFd fd(OpenRegularFile(path.c_str(), O_RDWR | O_CREAT));
    if (!fd.Valid() || !LockWithin(fd.Get(), lock_wait)) return {};
    if (StillAtPath(fd.Get(), path)) return fd;
  }
  return {};
}

void SyncFolderOf(const std::string& path) {
  UniqueFd folder(open(std::string(FolderOf(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) fsync(folder.Get());
}

// Writes `content` beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, std::string_view content) {
  const std::string partial = path + ".partial";
  UniqueFd out(OpenRegularFile(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC));
  if (!out.Valid()) return false;
  const bool written = WriteAll(out.Get(), content) && fsync(out.Get()) == 0;
  out.Reset();
  if (!written || rename(partial.c_str(), path.c_str()) != 0) {
    unlink(partial.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace

bool StoreReport(const std::string& path, ReportData& report, const CrashReporterSettings& settings,
                 std::chrono::milliseconds lock_wait) {
  std::vector<char> folders(path.begin(), path.end());
  folders.push_back('\0');
  if (path.empty() || !MakeFoldersFor(folders.data())) return false;
  const UniqueFd file = OpenExclusive(path, lock_wait);
  std::string existing;
  if (!file.Valid() || !ReadAll(file.Get(), existing)) return false;
  if (ReplaceFile(path, MergeReport(existing, report, settings))) return true;
  // Opening for the lock made the file; with no report written into it, it must not stay
  // as an empty report file. A file that held reports is left as it was.
  if (existing.empty()) unlink(path.c_str());
  return false;
}

}  // namespace crash
