#pragma once

#include <string>

namespace crash {

// The full path of the running program's file, from /proc/self/exe; empty if unreadable.
std::string ProgramFilePath();

}  // namespace crash
