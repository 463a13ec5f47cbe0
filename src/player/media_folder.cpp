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

std::string Lowered(const std::string& name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Case-insensitive name order, ties in byte order. Each name is lowered once, so that the
// comparisons of the sort are plain byte comparisons, and the sort moves small records.
void SortCaseInsensitively(std::vector<std::string>& names) {
  struct Keyed {
    std::string key;
    std::uint32_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) keyed.push_back({Lowered(names[i]), i});
  std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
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
