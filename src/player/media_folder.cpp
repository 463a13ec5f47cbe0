#include "player/media_folder.h"

#include <memory>

#include "framework/file_system.h"

namespace player {
namespace {

// Letter case is folded for ASCII only, whatever the user's locale: under a Turkish locale
// the C library lowers 'I' to a dotless i (or not at all in a single byte), which would hide
// "CLIP.AVI" and move names in the order.
unsigned char AsciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool EndsWithAviAnyCase(std::string_view name) {
  static constexpr char kExt[] = ".avi";
  if (name.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (AsciiLower(static_cast<unsigned char>(name[name.size() - 4 + i])) != kExt[i]) return false;
  }
  return true;
}

}  // namespace

std::string MoviePathFromExeName(const std::string& exe_name, const base::PathRule& rule) {
  std::string_view folder = base::CutAfterLastSeparator(exe_name, rule);
  if (!folder.empty() && folder.back() == rule.separator) folder.remove_suffix(1);
  return std::string(base::CutAfterLastSeparator(folder, rule)) + "Movie" + rule.separator;
}

namespace {

class RealFolder : public MediaFolder {
 public:
  bool FolderExists(const std::string& folder) override { return framework::IsFolder(folder); }

  void CreateFolderLevel(const std::string& folder) override {
    (void)framework::MakeFolder(folder);
  }

  std::vector<std::string> ListMovieFiles(const std::string& folder, bool settled_only) override {
    auto names = reader_.Read(folder, &EndsWithAviAnyCase,
                              settled_only ? kSettleTime : std::chrono::seconds(0));
    framework::SortInFolderOrder(names);
    return names;
  }

  bool FileExists(const std::string& path) override { return framework::IsRegularFile(path); }

 private:
  framework::FolderReader reader_;
};

}  // namespace

std::unique_ptr<MediaFolder> RealMediaFolder() {
  return std::make_unique<RealFolder>();
}

}  // namespace player
