#pragma once

#include <string>

namespace base {

// The readable name of a C++ symbol or type name as the compiler mangles it
// ("St13runtime_error" gives "std::runtime_error"); the input itself when it is not a mangled
// name. Allocates, so it is not async-signal-safe. Any thread.
std::string Demangle(const char* name);

}  // namespace base
