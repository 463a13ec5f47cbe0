#pragma once

#include "base/e_abort.h"

namespace media {

// The graph abandoned an operation because the program is closing: a silent exception, as
// nothing went wrong that a report should tell of.
class EClosingAbort : public base::EAbort {
 public:
  const char* what() const noexcept override {
    return "The operation was abandoned: the program is closing.";
  }
};

}  // namespace media
