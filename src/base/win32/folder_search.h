#pragma once

#include <windows.h>

#include <string>

namespace base {

// A FindFirstFileExW search over the names `pattern` matches (a folder's entries: the folder
// followed by "\*"), closed when it goes. UTF-16 in and out; any thread.
class FolderSearch {
 public:
  explicit FolderSearch(const std::wstring& pattern)
      : handle_(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry_, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH)) {}
  ~FolderSearch() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  // The current entry, or null once the listing has ended (or never began).
  const WIN32_FIND_DATAW* Entry() const {
    return handle_ != INVALID_HANDLE_VALUE && more_ ? &entry_ : nullptr;
  }
  void Next() { more_ = FindNextFileW(handle_, &entry_) != FALSE; }

 private:
  WIN32_FIND_DATAW entry_ = {};
  HANDLE handle_;
  bool more_ = true;
};

}  // namespace base
