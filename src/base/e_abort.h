#pragma once

#include <exception>

// The layer under all others: plain C++ that every layer may include, and nothing else.

namespace base {

// The silent exception: raised to abandon an operation, it is never reported. Layers derive
// their own silent exceptions from it, and the crash reporter, which knows none of them, keeps
// silent for all of them.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace base
