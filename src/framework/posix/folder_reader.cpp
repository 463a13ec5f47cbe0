#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <unordered_set>

#include "framework/file_system.h"
#include "framework/posix/folder_changes.h"

namespace framework {
namespace {

// Whether the regular file `name` in the folder `dir_fd` was written to within `settle`. Its
// size and modification time change with every write, so a file that has been quiet for that
// long is taken as complete. A time stamp in the future (a clock set wrongly, a copy that kept
// its source's time) says nothing about a writer now and does not hold the file back; neither
// does an entry that cannot be looked at.
bool WrittenWithin(int dir_fd, const char* name, const timespec& now, std::chrono::seconds settle) {
  struct stat info;
  if (fstatat(dir_fd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) return false;
  const std::int64_t age_ns = (std::int64_t{now.tv_sec} - info.st_mtim.tv_sec) * 1'000'000'000 +
                              (now.tv_nsec - info.st_mtim.tv_nsec);
  return age_ns >= 0 && age_ns < std::chrono::nanoseconds(settle).count();
}

}  // namespace

// Looking at an entry costs a system call (about 3 µs) and a folder may hold many thousands,
// so only entries that may be being written are looked at: those inotify says were touched
// since the last read, and those the last read held back. Without word of what was touched,
// every wanted entry is looked at.
struct FolderReader::State {
  bool MayBeBeingWritten(const std::string& name,
                         const std::optional<std::unordered_set<std::string>>& touched) const {
    return !touched || touched->contains(name) || held_back.contains(name);
  }

  FolderChanges changes;
  std::unordered_set<std::string> held_back;  // by the last read
};

FolderReader::FolderReader() : state_(std::make_unique<State>()) {}

FolderReader::~FolderReader() = default;

std::vector<std::string> FolderReader::Read(const std::string& folder,
                                            const std::function<bool(std::string_view)>& wanted,
                                            std::chrono::seconds settle) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  if (!dir) return names;
  const auto touched = state_->changes.TakeChanged(folder, dirfd(dir.get()));
  // The common case, a folder nobody wrote to since the last read, looks nothing up.
  const bool quiet = touched && touched->empty() && state_->held_back.empty();
  const bool settling = settle.count() > 0 && !quiet;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::unordered_set<std::string> held_back;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view view(entry->d_name);
    if (!wanted(view)) continue;
    std::string name(view);
    if (settling && state_->MayBeBeingWritten(name, touched) &&
        WrittenWithin(dirfd(dir.get()), entry->d_name, now, settle)) {
      held_back.insert(std::move(name));
      continue;
    }
    names.push_back(std::move(name));
  }
  state_->held_back = std::move(held_back);
  return names;
}

}  // namespace framework
