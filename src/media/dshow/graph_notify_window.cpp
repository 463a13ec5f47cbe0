/*
 * Makes a message-only window on the calling thread and passes this object as the creation
 * parameter, so the static window procedure can find it and call its callback for each
 * WM_GRAPHNOTIFY. All other messages go to the default procedure, and destroying the object
 * destroys the window.
 */
#include "media/dshow/graph_notify_window.h"

#include "framework/catch_point.h"

namespace media {
namespace {

constexpr wchar_t kClassName[] = L"QuorvelGraphNotifyWindow";

// Registered once per process, on first use.
void RegisterWindowClass(WNDPROC procedure) {
  // The static local's initializer runs once per process: later constructors reuse the first
  // result, even a failed registration, which is never tried again.
  static const ATOM atom = [procedure] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class);
  }();
  (void)atom;
}

}  // namespace

GraphNotifyWindow::GraphNotifyWindow(std::function<void()> on_notify)
    : on_notify_(std::move(on_notify)) {
  RegisterWindowClass(&WindowProc);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
}

GraphNotifyWindow::~GraphNotifyWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK GraphNotifyWindow::WindowProc(HWND window, UINT msg, WPARAM wparam,
                                               LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE find no pointer stored, so they take the default path.
  auto* self = reinterpret_cast<GraphNotifyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (msg == WM_GRAPHNOTIFY && self != nullptr) {
    framework::CatchPoint("FilterGraph", self->on_notify_);
    return 0;
  }
  return DefWindowProcW(window, msg, wparam, lparam);
}

}  // namespace media
