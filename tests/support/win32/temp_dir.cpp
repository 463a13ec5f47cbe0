/*
 * Windows versions of the temporary folder and file helpers. Each UTF-8 path is turned into a
 * native wide path through char8_t, so names outside the ANSI code page reach the file system
 * whole. TempDir creates a folder in the user's temporary folder, named from the process id and
 * the tick count. When it goes, it resets the attributes of everything below it and removes it
 * all, ignoring errors.
 */
#include "support/temp_dir.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

std::filesystem::path Native(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  // The buffer holds MAX_PATH characters plus the terminator, and a return of 0 means the call
  // failed.
  if (GetTempPathW(MAX_PATH + 1, base) == 0) throw std::runtime_error("no temporary folder");
  // "quorvel Клипы 映像 <process>-<tick>"
  const std::wstring name = L"quorvel \x041A\x043B\x0438\x043F\x044B \x6620\x50CF " +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64());
  const std::filesystem::path folder = std::filesystem::path(base) / name;
  std::filesystem::create_directory(folder);
  // path_ keeps the UTF-8 form, and each helper converts it back with Native when it touches the
  // disk.
  path_ = Utf8(folder);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Hidden and read-only files a test made are made plain again so that they can be removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Native(path_), ignored)) {
    // FILE_ATTRIBUTE_NORMAL clears hidden, system and read-only in one call. A failure is skipped,
    // and remove_all then ignores what it cannot delete.
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(Native(path_), ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
  return path_ + "\\" + relative;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::ofstream WriteStream(const std::string& path) {
  return std::ofstream(Native(path), std::ios::binary | std::ios::trunc);
}

void MakeDirs(const std::string& path) {
  std::filesystem::create_directories(Native(path));
}

void CopyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(Native(from), Native(to),
                             std::filesystem::copy_options::overwrite_existing);
}

void SetModifiedAgo(const std::string& path, std::chrono::seconds ago) {
  // The file clock's now minus `ago`: a negative `ago` puts the time in the future.
  const auto when = std::filesystem::file_time_type::clock::now() - ago;
  std::filesystem::last_write_time(Native(path), when);
}

bool IsFolder(const std::string& path) {
  return std::filesystem::is_directory(Native(path));
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(Native(path));
}

void RemoveAll(const std::string& path) {
  std::filesystem::remove_all(Native(path));
}

void Rename(const std::string& from, const std::string& to) {
  std::filesystem::rename(Native(from), Native(to));
}

const char kPathSeparator = '\\';

}  // namespace testing_support
