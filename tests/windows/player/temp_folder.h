#pragma once

#include <chrono>
#include <string>

namespace testing_support {

// A fresh folder in the user's temporary folder, its name holding Cyrillic and Japanese
// letters so that every path below it is one that the ANSI code page cannot spell; removed
// with everything in it when it goes. Paths are UTF-8 with backslashes, as the program
// handles them.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, with no trailing backslash.
  const std::string& Path() const { return path_; }
  // Path() + "\" + relative
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

 private:
  std::string path_;
};

// Writes `content` to the file at the UTF-8 `path`, replacing it.
void WriteFile(const std::string& path, const std::string& content);
// Creates the folder at the UTF-8 `path` and any missing parents.
void MakeFolders(const std::string& path);
// Sets the last write time of `path` to `ago` before now, as for a file copied in that long ago.
void SetModifiedAgo(const std::string& path, std::chrono::seconds ago);
// Gives `path` the hidden and system attributes.
void HideFile(const std::string& path);

}  // namespace testing_support
