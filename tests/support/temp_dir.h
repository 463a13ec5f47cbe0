#pragma once

#include <chrono>
#include <string>

namespace testing_support {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when it goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Writes `content` to `path`, replacing it.
void WriteFile(const std::string& path, const std::string& content);
// Creates `path` and any missing parents.
void MakeDirs(const std::string& path);
// Copies a file, keeping its mode.
void CopyFile(const std::string& from, const std::string& to);
// Sets the modification time of `path` to `ago` before now (negative: in the future), as for a
// file copied in that long ago.
void SetModifiedAgo(const std::string& path, std::chrono::seconds ago);

}  // namespace testing_support
