#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/form.h"

namespace framework {

// A form's window on Win32: a top-level pop-up window without owner, caption or frame, of the
// window class named "T" + the form's name (the form class's name by the system's naming:
// frmQuorvelPlayer is of class TfrmQuorvelPlayer). It exists from the form's construction on.
// Private messages (WM_USER up to the end of the application range) are dispatched by number
// to the form's handlers; close and end-of-session requests become the form's close.
class TForm::TWindow {
 public:
  explicit TWindow(TForm& form);
  ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND Handle() const { return handle_; }

  // The colour the client area is filled with, where no child covers it.
  void SetColor(std::uint32_t rgb);
  // Shows the window: the first time in the show state the process was started with.
  void Show();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT Take(UINT msg, WPARAM wparam, LPARAM lparam);
  bool DispatchPrivate(UINT msg, WPARAM wparam, LPARAM lparam);
  void FillWithChildren();
  void EraseBackground(HDC dc);

  TForm& form_;
  HBRUSH background_ = nullptr;  // owned; null: the class's default
  bool shown_before_ = false;
  HWND handle_ = nullptr;
};

// Whether `msg` is a private message that a form can carry: the window class's range from
// WM_USER and the application's range from WM_APP, below the registered messages.
constexpr bool IsPrivateMessage(int msg) {
  return msg >= WM_USER && msg < 0xC000;
}

}  // namespace framework
