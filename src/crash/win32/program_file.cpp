#include "crash/program_file.h"

#include <windows.h>

#include <cstdio>

#include "base/win32/wide_text.h"

namespace crash {

std::string ProgramBuildId() {
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  char id[40];
  std::snprintf(id, sizeof id, "pe-%08lx-%08lx",
                static_cast<unsigned long>(nt->FileHeader.TimeDateStamp),
                static_cast<unsigned long>(nt->OptionalHeader.SizeOfImage));
  return id;
}

std::string ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return base::Narrow(path);
    }
    if (path.size() >= 32768) return {};  // longer than any Win32 path
    path.resize(path.size() * 2);
  }
}

}  // namespace crash
