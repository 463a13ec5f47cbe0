#pragma once

#include <exception>
#include <string>

namespace crash {

// The demangled C++ type of the exception object, e.g. "EDirectShowException".
std::string ExceptionClassOf(const std::exception_ptr& error);

// what() of a std::exception, else empty.
std::string ExceptionMessageOf(const std::exception_ptr& error);

// Whether the exception is the silent EAbort (or derives from it).
bool IsSilent(const std::exception_ptr& error);

}  // namespace crash
