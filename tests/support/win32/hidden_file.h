#pragma once

#include <string>

namespace testing_support {

// Gives the file at the UTF-8 `path` the hidden and system attributes.
void HideFile(const std::string& path);

}  // namespace testing_support
