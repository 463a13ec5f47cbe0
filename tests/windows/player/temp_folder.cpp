/*
 * Creates and removes the temporary test folder and writes, dates, hides and nests files in it,
 * turning every UTF-8 path into a native path explicitly so that names outside the ANSI code page
 * survive.
 */
#include "temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

// Building the path from a u8string makes the bytes read as UTF-8; a plain std::string would be
// read in the ANSI code page on Windows.
std::filesystem::path Native(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH + 1];
  // The name adds the process id and a millisecond tick count, so runs at the same time or in a
  // row get different folders.
  if (GetTempPathW(MAX_PATH + 1, base) == 0) throw std::runtime_error("no temporary folder");
  // "quorvel Клипы 映像 <process>-<tick>"
  const std::wstring name = L"quorvel \x041A\x043B\x0438\x043F\x044B \x6620\x50CF " +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64());
  const std::filesystem::path folder = std::filesystem::path(base) / name;
  std::filesystem::create_directory(folder);
  path_ = Utf8(folder);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Attributes are reset to normal first, undoing HideFile, before everything is removed; errors
  // are swallowed so the destructor never throws.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Native(path_), ignored)) {
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(Native(path_), ignored);
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(Native(path), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void MakeFolders(const std::string& path) {
  std::filesystem::create_directories(Native(path));
}

void SetModifiedAgo(const std::string& path, std::chrono::seconds ago) {
  const auto when = std::filesystem::file_time_type::clock::now() - ago;
  std::filesystem::last_write_time(Native(path), when);
}

void HideFile(const std::string& path) {
  if (!SetFileAttributesW(Native(path).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
    throw std::runtime_error("cannot hide " + path);
  }
}

}  // namespace testing_support
