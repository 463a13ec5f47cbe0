#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crash {

// One entry of a call stack, resolved as far as the program's symbols allow.
struct StackFrame {
  std::uintptr_t address = 0;        // absolute code address
  std::string module;                // file name of the module that holds it, or empty
  std::uintptr_t module_offset = 0;  // address relative to the module's load address
  std::string function;              // demangled function name, or empty when unknown
  std::uintptr_t function_offset = 0;
  std::string source;    // "file:line" of the program's own code, or empty
  bool inlined = false;  // code inlined into the next frame, at the same address
};

using StackAddresses = std::vector<void*>;

}  // namespace crash
