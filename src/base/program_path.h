#pragma once

#include <string>

namespace base {

// The full path of the running program's file, as the system knows it (Linux: the link
// /proc/self/exe; Windows: the module file name of the program); empty if it cannot be told.
// Allocates: call it at start-up or on a reporter thread, never from a fault handler.
std::string ProgramFilePath();

}  // namespace base
