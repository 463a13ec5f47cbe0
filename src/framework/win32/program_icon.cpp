#include "framework/program_icon.h"

#include "framework/win32/program_icon.h"

namespace framework {
namespace {

// The icon group MAINICON of the program file, at the sizes the window system asks for:
// the large one for the taskbar and Alt+Tab, the small one for the window's corner. Shared
// icons, owned by the system for the process's lifetime.
HICON g_large = nullptr;
HICON g_small = nullptr;

HICON LoadMainIcon(int size_metric) {
  const int size = GetSystemMetrics(size_metric);
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_SHARED));
}

BOOL CALLBACK ApplyToWindow(HWND window, LPARAM) {
  ApplyProgramIcon(window);
  return TRUE;
}

}  // namespace

void ApplyProgramIcon(HWND window) {
  if (g_large != nullptr)
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_large));
  if (g_small != nullptr)
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_small));
}

// Forms made from now on take it when they are created; those that exist take it now.
void UseProgramIcon() {
  g_large = LoadMainIcon(SM_CXICON);
  g_small = LoadMainIcon(SM_CXSMICON);
  EnumThreadWindows(GetCurrentThreadId(), &ApplyToWindow, 0);
}

}  // namespace framework
