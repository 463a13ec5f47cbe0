#pragma once

#include <string>

namespace crash {

// The full path of the running program's file, as the system knows it (Linux: the link
// /proc/self/exe); empty if it cannot be told.
std::string ProgramFilePath();

}  // namespace crash
