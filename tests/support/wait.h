#pragma once

#include <functional>

namespace testing_support {

// Runs the Qt event loop until `done` holds or `timeout_ms` has passed; returns `done()`.
// The bound is generous: it only stops a test that would otherwise hang.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 20000);

}  // namespace testing_support
