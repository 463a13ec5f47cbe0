#pragma once

#include <functional>

namespace testing_support {

// Runs the Qt event loop until `done` holds or `timeout_ms` has passed; returns `done()`.
// The bound is generous: it only stops a test that would otherwise hang. `done` is looked at
// every `look_ms`.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 20000, int look_ms = 5);

}  // namespace testing_support
