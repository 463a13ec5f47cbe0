/*
 * Turns the UTF-8 path into a wide path through char8_t and sets exactly the hidden and system
 * attributes; a failure throws.
 */
#include "support/win32/hidden_file.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace testing_support {

void HideFile(const std::string& path) {
  const std::filesystem::path native(std::u8string(path.begin(), path.end()));
  if (!SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
    throw std::runtime_error("cannot hide " + path);
  }
}

}  // namespace testing_support
