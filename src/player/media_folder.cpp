#include "player/media_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <unordered_set>

#include "player/folder_changes.h"

namespace player {
namespace {

std::string CutAfterLastSlash(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Letter case is folded for ASCII only, whatever the user's locale: under a Turkish locale
// the C library lowers 'I' to a dotless i (or not at all in a single byte), which would hide
// "CLIP.AVI" and move names in the order.
unsigned char AsciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool EndsWithAviAnyCase(const char* name, size_t length) {
  static constexpr char kExt[] = ".avi";
  if (length < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (AsciiLower(static_cast<unsigned char>(name[length - 4 + i])) != kExt[i]) return false;
  }
  return true;
}

// Whether the regular file `name` in the folder `dir_fd` was written to within the last
// kSettleTime: a clip still being copied in. Its size and modification time change with every
// write, so a file that has been quiet for that long is taken as complete. A time stamp in the
// future (a clock set wrongly, a copy that kept its source's time) says nothing about a writer
// now and does not hold the file back; neither does an entry that cannot be looked at.
bool StillBeingWritten(int dir_fd, const char* name, const timespec& now) {
  struct stat info;
  if (fstatat(dir_fd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) return false;
  const std::int64_t age_ns = (std::int64_t{now.tv_sec} - info.st_mtim.tv_sec) * 1'000'000'000 +
                              (now.tv_nsec - info.st_mtim.tv_nsec);
  return age_ns >= 0 &&
         age_ns < std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();
}

// Case-insensitive name order, ties in byte order. Each name is lowered once, and its first
// 16 lowered bytes are kept as two big-endian numbers (zero-padded), so that most comparisons
// of the sort are two integer comparisons; only names equal in those bytes compare the rest.
void SortCaseInsensitively(std::vector<std::string>& names) {
  struct Keyed {
    std::uint64_t head = 0;  // lowered bytes 0-7, the first in the highest byte
    std::uint64_t next = 0;  // lowered bytes 8-15
    std::string key;         // the whole lowered name
    std::uint32_t index = 0;
  };
  std::vector<Keyed> keyed(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    Keyed& k = keyed[i];
    k.index = i;
    k.key = names[i];
    for (std::size_t at = 0; at < k.key.size(); ++at) {
      const auto lowered = AsciiLower(static_cast<unsigned char>(k.key[at]));
      k.key[at] = static_cast<char>(lowered);
      if (at < 8) k.head |= std::uint64_t{lowered} << (8 * (7 - at));
      else if (at < 16) k.next |= std::uint64_t{lowered} << (8 * (15 - at));
    }
  }
  std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    const int by_key = a.key.compare(b.key);
    return by_key != 0 ? by_key < 0 : names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Keyed& k : keyed) sorted.push_back(std::move(names[k.index]));
  names = std::move(sorted);
}

}  // namespace

std::string MoviePathFromExeName(const std::string& exe_name) {
  std::string folder = CutAfterLastSlash(exe_name);
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return CutAfterLastSlash(folder) + "Movie/";
}

std::string ExeName() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

namespace {

class PosixMediaFolder : public MediaFolder {
 public:
  bool FolderExists(const std::string& folder) override {
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  void CreateFolderLevel(const std::string& folder) override {
    (void)mkdir(folder.c_str(), 0777);
  }

  std::vector<std::string> ListMovieFiles(const std::string& folder, bool settled_only) override;

  // Only a regular file counts: opening a FIFO, a socket or a device that happens to be
  // named like a clip would block or read something that is not a file at all.
  bool FileExists(const std::string& path) override {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }

 private:
  // Whether the entry `name` may be being written, so that it must be looked at: only entries
  // touched since the last scan, or held back by it, may; the others were complete then and
  // nothing has written to them since. Without word of what was touched, every entry may.
  bool MayBeBeingWritten(const std::string& name,
                         const std::optional<std::unordered_set<std::string>>& touched) const {
    return !touched || touched->contains(name) || held_back_.contains(name);
  }

  FolderChanges changes_;
  std::unordered_set<std::string> held_back_;  // by the last scan
};

std::vector<std::string> PosixMediaFolder::ListMovieFiles(const std::string& folder,
                                                          bool settled_only) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  if (!dir) return names;
  const auto touched = changes_.TakeChanged(folder);
  // The common case, a folder nobody wrote to since the last scan, looks nothing up.
  const bool quiet = touched && touched->empty() && held_back_.empty();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::unordered_set<std::string> held_back;
  while (const dirent* entry = readdir(dir.get())) {
    const size_t length = std::char_traits<char>::length(entry->d_name);
    if (!EndsWithAviAnyCase(entry->d_name, length)) continue;
    std::string name(entry->d_name, length);
    if (settled_only && !quiet && MayBeBeingWritten(name, touched) &&
        StillBeingWritten(dirfd(dir.get()), entry->d_name, now)) {
      held_back.insert(std::move(name));
      continue;
    }
    names.push_back(std::move(name));
  }
  held_back_ = std::move(held_back);
  SortCaseInsensitively(names);
  return names;
}

}  // namespace

std::unique_ptr<MediaFolder> RealMediaFolder() { return std::make_unique<PosixMediaFolder>(); }

}  // namespace player
