#include "crash/thread_name.h"

#include <pthread.h>
#include <windows.h>

#include "base/win32/wide_text.h"

namespace crash {

// SetThreadDescription exists from Windows 10 1607 on; older headers and systems lack it, so
// it is looked up when it is used.
void NameThread(std::thread& thread, const char* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return;
  const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (!set) return;
  // std::thread runs on winpthreads here: its native handle is a pthread_t, not a HANDLE.
  set(pthread_gethandle(thread.native_handle()), base::Widen(name).c_str());
}

}  // namespace crash
