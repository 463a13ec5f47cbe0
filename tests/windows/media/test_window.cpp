/*
 * Builds the window pair the media tests dock a renderer into, both of one class that uses the
 * default window procedure and a black background, and joins clip names onto the folder the
 * environment gives. The class is registered once per process, before the first window.
 */
#include "test_window.h"

#include <cstdlib>
#include <stdexcept>

namespace media_test {
namespace {

constexpr wchar_t kFormClass[] = L"MediaTestForm";

void RegisterFormClass() {
  // A function-local static registers the class on first use only; a failed registration is
  // remembered, so every later constructor throws as well.
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kFormClass;
    return RegisterClassExW(&window_class) != 0;
  }();
  if (!registered) throw std::runtime_error("the test window class cannot be registered");
}

}  // namespace

TestWindow::TestWindow() {
  RegisterFormClass();
  RECT frame{0, 0, 490, 243};
  // With WS_POPUP, no menu and no extended style the frame gains nothing, so the form stays 490 by
  // 243.
  AdjustWindowRectEx(&frame, WS_POPUP, FALSE, 0);
  form_ = CreateWindowExW(0, kFormClass, L"media test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                          0, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  child_ = CreateWindowExW(0, kFormClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 490,
                           243, form_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (form_ == nullptr || child_ == nullptr) throw std::runtime_error("no test window");
}

TestWindow::~TestWindow() {
  // Destroying the form destroys its child with it, so child_ needs no call of its own.
  DestroyWindow(form_);
}

std::string ClipPath(const std::string& name) {
  const char* folder = std::getenv("QUORVEL_TEST_CLIPS");
  if (folder == nullptr) throw std::runtime_error("QUORVEL_TEST_CLIPS names no clip folder");
  // A folder "/clips" and the name "a.avi" give "/clips/a.avi"; the separator is always a forward
  // slash.
  return std::string(folder) + "/" + name;
}

}  // namespace media_test
