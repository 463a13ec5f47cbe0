#pragma once

#include "media/dshow/dshow_api.h"

#include <string>

namespace media_test {

// A top-level window of 490x243 client pixels with a black child window filling it, as the
// player's form and its video window are: the child is what the renderer is docked into.
// Shown at once. UI thread.
class TestWindow {
 public:
  TestWindow();
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Form() const { return form_; }
  HWND Child() const { return child_; }

 private:
  HWND form_ = nullptr;
  HWND child_ = nullptr;
};

// Handles the thread's window messages until `done` holds or `timeout_ms` has passed;
// returns whether `done` held.
template <class Done>
bool PumpUntil(Done&& done, int timeout_ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

// The path of the generated clip `name` (UTF-8), in the folder QUORVEL_TEST_CLIPS names.
std::string ClipPath(const std::string& name);

}  // namespace media_test
