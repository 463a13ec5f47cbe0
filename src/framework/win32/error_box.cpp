#include "framework/error_box.h"

#include <windows.h>

#include "base/win32/wide_text.h"

namespace framework {
namespace {

// A message box is a dialog of the thread that shows it; closing it is its OK.
BOOL CALLBACK CloseDialog(HWND window, LPARAM) {
  wchar_t class_name[8] = {};
  GetClassNameW(window, class_name, 8);
  if (lstrcmpW(class_name, L"#32770") == 0) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

// A thread timer's tick is dispatched by the box's own modal loop.
void CALLBACK CloseBoxes(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), &CloseDialog, 0);
}

}  // namespace

// Windows needs no connection of the program's own for a message box: `argc` and `argv` are
// not used.
void ShowErrorBox(int&, char**, const std::string& caption, const std::string& text,
                  std::chrono::milliseconds close_after) {
  const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(close_after.count()), &CloseBoxes);
  MessageBoxW(nullptr, base::Widen(text).c_str(), base::Widen(caption).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  if (timer != 0) KillTimer(nullptr, timer);
}

}  // namespace framework
