#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace framework {

// The window system failed in a way it cannot go on from (its platform could not be loaded,
// say); the message is the window system's own.
class EWindowSystemFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// While it exists, a fatal message of the window system (after which it would abort the
// process) is handed to `on_fatal` with its text, on the thread that failed, and then the
// process ends with exit code 1: the failure is reported with what the window system said,
// not as an abort. Create before the application object; one per process.
class FatalMessageWatch {
 public:
  explicit FatalMessageWatch(std::function<void(const std::string& message)> on_fatal);
  ~FatalMessageWatch();
  FatalMessageWatch(const FatalMessageWatch&) = delete;
  FatalMessageWatch& operator=(const FatalMessageWatch&) = delete;
};

}  // namespace framework
