#include "player/media_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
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

bool CaseInsensitiveLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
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
  std::sort(names.begin(), names.end(), CaseInsensitiveLess);
  return names;
}

}  // namespace

std::unique_ptr<MediaFolder> RealMediaFolder() { return std::make_unique<PosixMediaFolder>(); }

}  // namespace player
