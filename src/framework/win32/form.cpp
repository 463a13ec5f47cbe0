#include "framework/form.h"

#include <stdexcept>

#include "base/win32/wide_text.h"
#include "framework/catch_point.h"
#include "framework/win32/event_loop.h"
#include "framework/win32/form_window.h"
#include "framework/win32/native_child.h"
#include "framework/win32/program_icon.h"

namespace framework {
namespace {

// No caption, frame, system menu or caption buttons; the children are not painted over.
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
// Unowned, with a taskbar button of its own.
constexpr DWORD kExStyle = WS_EX_APPWINDOW;

std::wstring ClassName(const TForm& form) {
  return base::Widen("T" + form.Name());
}

// One class per form name, registered by the first form of that name.
void RegisterFormClass(const std::wstring& name, WNDPROC procedure) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name.c_str();
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("The window class of a form could not be registered.");
  }
}

// A message still queued for a window that goes is dropped with it.
void DropQueuedPrivateMessages(HWND window) {
  MSG message;
  while (PeekMessageW(&message, window, WM_USER, 0xBFFF, PM_REMOVE | PM_NOYIELD)) {
  }
}

}  // namespace

TForm::TWindow::TWindow(TForm& form) : form_(form) {
  const std::wstring class_name = ClassName(form);
  RegisterFormClass(class_name, &Procedure);
  // A pop-up's default place is the top-left corner of the primary screen.
  handle_ = CreateWindowExW(kExStyle, class_name.c_str(), L"", kStyle, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) throw std::runtime_error("The window of a form could not be created.");
  ApplyProgramIcon(handle_);
}

TForm::TWindow::~TWindow() {
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
  DropQueuedPrivateMessages(handle_);
  if (background_ != nullptr) DeleteObject(background_);
}

void TForm::TWindow::SetColor(std::uint32_t rgb) {
  HBRUSH brush = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  if (brush == nullptr) return;
  if (background_ != nullptr) DeleteObject(background_);
  background_ = brush;
  InvalidateRect(handle_, nullptr, TRUE);
}

void TForm::TWindow::Show() {
  ShowWindow(handle_, shown_before_ ? SW_SHOW : SW_SHOWDEFAULT);
  shown_before_ = true;
  UpdateWindow(handle_);
}

LRESULT CALLBACK TForm::TWindow::Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* creating =
        static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    creating->handle_ = window;  // the window's messages come before CreateWindowExW returns
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, msg, wparam, lparam);
  LRESULT result = 0;
  CatchPoint(self->form_.Name(), [&] { result = self->Take(msg, wparam, lparam); });
  return result;
}

LRESULT TForm::TWindow::Take(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_ERASEBKGND:
      if (background_ == nullptr) break;
      EraseBackground(reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_SIZE:
      FillWithChildren();
      return 0;
    case WM_CLOSE:
      ShowWindow(handle_, SW_HIDE);
      form_.Closed();
      return 0;
    case WM_QUERYENDSESSION:
      // Nothing refuses. The close comes with WM_ENDSESSION: another program may still
      // cancel the end of the session, and this one then plays on.
      return TRUE;
    case WM_ENDSESSION:
      if (wparam != FALSE) EndSession();
      return 0;
    default:
      if (DispatchPrivate(msg, wparam, lparam)) return 0;
  }
  return DefWindowProcW(handle_, msg, wparam, lparam);
}

// The form's outside request message coalesces: those that arrived while one was queued or
// being handled are dropped once it is done, so a burst of them asks for one handling rather
// than starving the loop.
bool TForm::TWindow::DispatchPrivate(UINT msg, WPARAM wparam, LPARAM lparam) {
  const int number = static_cast<int>(msg);
  if (!IsPrivateMessage(number)) return false;
  const HWND handle = handle_;
  const bool outside = number == form_.OutsideRequestMessage;
  if (!form_.Dispatch({number, static_cast<std::intptr_t>(wparam), lparam})) return false;
  // The quit message a close request posted while the request was handled (a file's open
  // waits answering the window system) passes every filter: it goes back for the loop.
  MSG queued;
  while (outside && PeekMessageW(&queued, handle, msg, msg, PM_REMOVE | PM_NOYIELD)) {
    if (queued.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(queued.wParam));
      break;
    }
  }
  return true;
}

void TForm::TWindow::FillWithChildren() {
  RECT client = {};
  GetClientRect(handle_, &client);
  for (HWND child = GetWindow(handle_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    MoveWindow(child, 0, 0, client.right, client.bottom, TRUE);
  }
}

void TForm::TWindow::EraseBackground(HDC dc) {
  RECT client = {};
  GetClientRect(handle_, &client);
  FillRect(dc, &client, background_);
}

TForm::TForm(std::string name) : name_(std::move(name)) {
  window_ = std::make_unique<TWindow>(*this);
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
  SetWindowTextW(window_->Handle(), base::Widen(caption).c_str());
}

void TForm::SetClientSize(int width, int height) {
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  SetWindowPos(window_->Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetPosition(int left, int top) {
  SetWindowPos(window_->Handle(), nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetColor(std::uint32_t rgb) {
  window_->SetColor(rgb);
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (!visible) {
    ShowWindow(window_->Handle(), SW_HIDE);
    return;
  }
  Showing();
  window_->Show();
}

bool TForm::Visible() const {
  return IsWindowVisible(window_->Handle()) != FALSE;
}

void TForm::Close() {
  SendMessageW(window_->Handle(), WM_CLOSE, 0, 0);
}

// The window is made with the form.
void TForm::HandleNeeded() {}

std::unique_ptr<TNativeChild> TForm::CreateNativeChild() {
  return std::make_unique<Win32NativeChild>(window_->Handle());
}

}  // namespace framework
