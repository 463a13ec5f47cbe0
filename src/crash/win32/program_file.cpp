/*
 * Builds an id for the running executable from its PE header in memory: "pe-", then its link
 * timestamp and image size, each as eight hex digits.
 */
#include "crash/program_file.h"

#include <windows.h>

#include <cstdio>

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

}  // namespace crash
