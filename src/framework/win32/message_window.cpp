/*
 * Creates hidden message-only windows that hand each message to a stored handler. Procedure keeps
 * the owning object's pointer in the window's user data from WM_NCCREATE on. The destructor clears
 * that pointer before it destroys the window, so messages that arrive during destruction reach
 * only the default procedure.
 */
#include "framework/win32/message_window.h"

#include <stdexcept>

namespace framework {
namespace {

constexpr wchar_t kClassName[] = L"TQuorvelMessageWindow";

// Registered once per process, on first use.
void RegisterMessageWindowClass(WNDPROC procedure) {
  // Initialised once per process: the first caller's procedure is the one registered, and a failed
  // registration stays 0, so every later call throws as well.
  static const ATOM atom = [procedure] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class);
  }();
  if (atom == 0) throw std::runtime_error("The message window class could not be registered.");
}

}  // namespace

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)) {
  RegisterMessageWindowClass(&Procedure);
  handle_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) throw std::runtime_error("A message window could not be created.");
}

MessageWindow::~MessageWindow() {
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && self->handler_(msg, wparam, lparam)) return 0;
  return DefWindowProcW(window, msg, wparam, lparam);
}

}  // namespace framework
