/*
 * Implements the Win32 native child: a child window with a black class background that fills the
 * parent's client area and turns its resize and paint messages into calls to OnResize and
 * OnExpose. The object pointer travels in the create parameters and is stored in the window's user
 * data on WM_NCCREATE. The destructor clears it before destroying the window, so callbacks stop
 * before the object goes.
 */
#include "framework/win32/native_child.h"

#include <stdexcept>

#include "base/win32/wide_text.h"
#include "framework/catch_point.h"

namespace framework {
namespace {

constexpr wchar_t kClassName[] = L"TNativeChild";

void RegisterChildClass(WNDPROC procedure) {
  static const ATOM atom = [procedure] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class);
  }();
  if (atom == 0) throw std::runtime_error("The native child window class could not be registered.");
}

}  // namespace

Win32NativeChild::Win32NativeChild(HWND parent) {
  RegisterChildClass(&Procedure);
  RECT client = {};
  // The client rectangle's left and top are 0, so its right and bottom serve directly as the
  // child's width and height.
  GetClientRect(parent, &client);
  handle_ = CreateWindowExW(
      0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
      client.right, client.bottom, parent, nullptr, GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) throw std::runtime_error("The native child window could not be created.");
}

Win32NativeChild::~Win32NativeChild() {
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
}

std::uintptr_t Win32NativeChild::NativeHandle() const {
  return reinterpret_cast<std::uintptr_t>(handle_);
}

bool Win32NativeChild::IsChildWindow() const {
  const auto style = GetWindowLongPtrW(handle_, GWL_STYLE);
  // True only while the window still has the child and clip-siblings styles it was created with
  // and still has a parent.
  return (style & WS_CHILD) != 0 && (style & WS_CLIPSIBLINGS) != 0 && GetParent(handle_) != nullptr;
}

TSize Win32NativeChild::Size() const {
  RECT client = {};
  GetClientRect(handle_, &client);
  return {client.right - client.left, client.bottom - client.top};
}

void Win32NativeChild::SetCaption(const std::string& caption) {
  SetWindowTextW(handle_, base::Widen(caption).c_str());
}

// Windows handles each window request as it is made, for every caller alike: there is
// nothing queued to send.
void Win32NativeChild::SyncWindowSystem() {}

LRESULT CALLBACK Win32NativeChild::Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32NativeChild*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // WM_PAINT is validated here and answered with 0 instead of being passed on, so the region stops
  // being reported as needing paint; OnExpose still runs after it.
  if (msg == WM_PAINT) {
    // Validates the region; the erase before it has made it black.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
  }
  if (self != nullptr) self->Take(msg);
  return msg == WM_PAINT ? 0 : DefWindowProcW(window, msg, wparam, lparam);
}

void Win32NativeChild::Take(UINT msg) {
  // Each callback runs only when it is set, and it is handed to CatchPoint under the name
  // Application rather than called directly.
  if (msg == WM_SIZE && OnResize) CatchPoint("Application", OnResize);
  if (msg == WM_PAINT && OnExpose) CatchPoint("Application", OnExpose);
}

}  // namespace framework
