#pragma once

#include <string_view>
#include <utility>

#include "framework/application.h"

namespace framework {

// Hands `error` to Application.HandleException, or to stderr while no application exists.
inline void HandleException(std::exception_ptr error, std::string_view sender) noexcept {
  if (Application != nullptr) {
    Application->HandleException(error, sender);
  } else {
    WriteExceptionToStderr(error, sender);
  }
}

// Runs `step` and hands any exception that escapes it to Application.HandleException with
// `sender` as the component that raised it. This is every catch point of the framework:
// form events, message handlers, timer ticks, graph events and the event loop itself.
template <class Step>
void CatchPoint(std::string_view sender, Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
  } catch (...) {
    HandleException(std::current_exception(), sender);
  }
}

}  // namespace framework
