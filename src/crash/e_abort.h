#pragma once

#include <exception>

namespace crash {

// The silent exception: the crash reporter makes no report for it and calls no handler.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace crash
