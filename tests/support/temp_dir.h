#pragma once

#include <chrono>
#include <fstream>
#include <string>

namespace testing_support {

// A fresh folder in the system's temporary folder, removed with everything in it when it goes.
// Linux: under $TMPDIR (or /tmp). Windows: in the user's temporary folder, its name holding
// Cyrillic and Japanese letters, so that every path below it is one that the ANSI code page
// cannot spell. Paths are UTF-8 with the platform's separator, as the program handles them.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path, with no trailing separator.
  const std::string& Path() const { return path_; }
  // Path() + the platform's separator + relative
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

// Writes `content` to `path`, replacing it.
void WriteFile(const std::string& path, const std::string& content);
// A stream that writes `path` anew, for a file written piece by piece.
std::ofstream WriteStream(const std::string& path);
// Creates `path` and any missing parents.
void MakeDirs(const std::string& path);
// Copies a file, keeping its mode.
void CopyFile(const std::string& from, const std::string& to);
// Sets the modification time of `path` to `ago` before now (negative: in the future), as for a
// file copied in that long ago.
void SetModifiedAgo(const std::string& path, std::chrono::seconds ago);
// Writes a small file `name` in `dir` as copied in a minute ago: old enough to be listed.
inline void WriteSettled(const TempDir& dir, const std::string& name) {
  WriteFile(dir / name, "x");
  SetModifiedAgo(dir / name, std::chrono::minutes(1));
}

// Whether `path` names a folder; whether it names anything.
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);
// Removes `path` and everything in it; nothing when it does not exist.
void RemoveAll(const std::string& path);
// Renames `from` to `to`, replacing a file there.
void Rename(const std::string& from, const std::string& to);

// The platform's path separator: '/' on Linux, '\\' on Windows.
extern const char kPathSeparator;

}  // namespace testing_support
