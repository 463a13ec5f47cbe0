#include "player/media_folder.h"

#include <algorithm>
#include <cstdint>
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
      if (at < 8)
        k.head |= std::uint64_t{lowered} << (8 * (7 - at));
      else if (at < 16)
        k.next |= std::uint64_t{lowered} << (8 * (15 - at));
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
    SortCaseInsensitively(names);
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
