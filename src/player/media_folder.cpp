#include "player/media_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>

namespace player {
namespace {

std::string CutAfterLastSlash(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool EndsWithAviAnyCase(const char* name, size_t length) {
  static constexpr char kExt[] = ".avi";
  if (length < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(name[length - 4 + i])) != kExt[i]) return false;
  }
  return true;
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
      const auto lowered = static_cast<unsigned char>(
          std::tolower(static_cast<unsigned char>(k.key[at])));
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

  std::vector<std::string> ListMovieFiles(const std::string& folder) override;

  bool FileExists(const std::string& path) override {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }
};

std::vector<std::string> PosixMediaFolder::ListMovieFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const size_t length = std::char_traits<char>::length(entry->d_name);
    if (EndsWithAviAnyCase(entry->d_name, length)) names.emplace_back(entry->d_name, length);
  }
  SortCaseInsensitively(names);
  return names;
}

}  // namespace

std::unique_ptr<MediaFolder> RealMediaFolder() { return std::make_unique<PosixMediaFolder>(); }

}  // namespace player
