#pragma once

#include <string>
#include <string_view>

namespace crash {

// Appends everything left to read from `fd` to `content`; false on a read error.
bool ReadAll(int fd, std::string& content);

// Writes all of `content` to `fd`; false when it cannot.
bool WriteAll(int fd, std::string_view content);

}  // namespace crash
