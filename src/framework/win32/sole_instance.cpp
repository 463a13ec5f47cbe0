#include "framework/sole_instance.h"

#include <windows.h>

#include "base/win32/wide_text.h"

namespace framework {
namespace {

// Paths on Windows ignore case, and the same program may be started as "C:\Program Files\..."
// by its log-on entry and as "c:\program files\..." by hand: the name is made from the
// upper-cased path, as the file system compares names.
std::string FoldedPath(const std::string& path) {
  std::wstring wide = base::Widen(path);
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return base::Narrow(wide);
}

}  // namespace

// A named mutex in the session's own namespace (Local\): the same program started in another
// user's session is that session's show. Its handle is closed by the system when the process
// ends, and the name goes with the last handle.
SoleInstance::SoleInstance(const std::string& program_path) : handle_(0), held_(true) {
  const std::wstring name = base::Widen("Local\\" + SoleInstanceName(FoldedPath(program_path)));
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return;
  held_ = GetLastError() != ERROR_ALREADY_EXISTS;
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

SoleInstance::~SoleInstance() {
  if (handle_ != 0) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace framework
