#include "framework/messages.h"

#include <windows.h>

#include "framework/win32/form_window.h"

// windows.h names PostMessageA or PostMessageW so; this file defines the framework's own.
#undef PostMessage

namespace framework {

bool PostMessage(TForm* form, int msg, std::intptr_t wparam, std::intptr_t lparam) {
  if (form == nullptr || !IsPrivateMessage(msg)) return false;
  return PostMessageW(form->Window().Handle(), static_cast<UINT>(msg), static_cast<WPARAM>(wparam),
                      static_cast<LPARAM>(lparam)) != FALSE;
}

}  // namespace framework
