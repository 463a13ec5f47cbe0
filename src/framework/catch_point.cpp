/*
 * Turns an exception into one stderr line: its class name without namespaces, its message when it
 * derives from std::exception, and the sender.
 */
#include "framework/catch_point.h"

#include <cxxabi.h>

#include <cstdio>
#include <exception>
#include <string>

#include "base/demangle.h"

namespace framework {
namespace {

std::string CurrentExceptionClass() {
  // Called inside a catch handler, so this is the type being handled; it is null when there is
  // none.
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "unknown";
  const std::string text = base::Demangle(type->name());
  // Keeps the part after the last "::", so "std::runtime_error" becomes "runtime_error".
  auto colons = text.rfind("::");
  return colons == std::string::npos ? text : text.substr(colons + 2);
}

}  // namespace

void WriteExceptionToStderr(std::exception_ptr error, std::string_view sender) {
  try {
    // Rethrown so the catch clauses can tell a std::exception from anything else, and so that
    // CurrentExceptionClass sees it as the current exception.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s (from %.*s)\n", CurrentExceptionClass().c_str(), e.what(),
                 static_cast<int>(sender.size()), sender.data());
  } catch (...) {
    std::fprintf(stderr, "%s (from %.*s)\n", CurrentExceptionClass().c_str(),
                 static_cast<int>(sender.size()), sender.data());
  }
}

}  // namespace framework
