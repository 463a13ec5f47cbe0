/*
 * POSIX versions of the temporary folder and file helpers, working on plain paths with
 * std::filesystem and POSIX calls. TempDir makes a unique folder with mkdtemp and, when it goes,
 * removes everything below it, ignoring any error. The other helpers let std::filesystem errors or
 * std::runtime_error reach the test.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six Xs in place, so the
  // pattern is copied into a writable buffer that ends in NUL.
  std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/quorvel-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Folders a test made read-only are opened up again so that they can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
  return path_ + "/" + relative;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::ofstream WriteStream(const std::string& path) {
  return std::ofstream(path, std::ios::binary | std::ios::trunc);
}

void MakeDirs(const std::string& path) {
  std::filesystem::create_directories(path);
}

void CopyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void SetModifiedAgo(const std::string& path, std::chrono::seconds ago) {
  // UTIME_OMIT leaves the access time as it is, and the modification time becomes now minus `ago`
  // in whole seconds: at a clock of 1000, an `ago` of 60 gives 940.
  timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - ago.count(), 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot set the time of " + path);
  }
}

bool IsFolder(const std::string& path) {
  return std::filesystem::is_directory(path);
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

void RemoveAll(const std::string& path) {
  std::filesystem::remove_all(path);
}

void Rename(const std::string& from, const std::string& to) {
  std::filesystem::rename(from, to);
}

const char kPathSeparator = '/';

}  // namespace testing_support
