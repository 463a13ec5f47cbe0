/*
 * Creates the guard's hidden tool window and records, from the messages it receives, whether
 * guarding has ended or the session may be ending. WaitPumping waits on a process handle or a
 * timeout while it dispatches the thread's messages, so those flags can change during the wait.
 */
#include "guard/win32/guard_window.h"

namespace guard {
namespace {

constexpr wchar_t kClassName[] = L"TQuorvelGuard";

void RegisterGuardClass(WNDPROC procedure) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
}

}  // namespace

GuardWindow::GuardWindow() {
  RegisterGuardClass(&Procedure);
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"Quorvel Player guard", WS_POPUP, 0, 0,
                            0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

GuardWindow::~GuardWindow() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

LRESULT CALLBACK GuardWindow::Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* creating =
        static_cast<GuardWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* self = reinterpret_cast<GuardWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Handled messages return 0, except WM_QUERYENDSESSION, which returns TRUE to allow the session
  // to end. WM_CLOSE never reaches DefWindowProc, so the window is not destroyed by it.
  if (self != nullptr && self->Take(msg, wparam)) return msg == WM_QUERYENDSESSION ? TRUE : 0;
  return DefWindowProcW(window, msg, wparam, lparam);
}

bool GuardWindow::Take(UINT msg, WPARAM wparam) {
  switch (msg) {
    case WM_CLOSE:
      ended_ = true;
      return true;
    case WM_QUERYENDSESSION:
      session_ending_ = true;
      return true;
    case WM_ENDSESSION:
      // wparam is FALSE when the end was cancelled, which clears session_ending_; once ended_ is
      // set, it stays set.
      session_ending_ = wparam != FALSE;
      ended_ = ended_ || session_ending_;
      return true;
    default:
      return false;
  }
}

bool WaitPumping(HANDLE handle, DWORD timeout_ms, const GuardWindow& window) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  const DWORD count = handle != nullptr ? 1 : 0;
  while (!window.Ended()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const DWORD woke = MsgWaitForMultipleObjectsEx(
        count, &handle, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // With no handle, count is 0, so a wake can only come from messages or the timeout, and only a
    // real handle can make this return true.
    if (count == 1 && woke == WAIT_OBJECT_0) return true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return false;
}

}  // namespace guard
