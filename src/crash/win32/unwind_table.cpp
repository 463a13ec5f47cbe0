/*
 * Builds a sorted list of the loaded modules that have unwind tables, and answers program-counter
 * lookups against it without locking or allocating. OfLoadedModules walks a module snapshot of the
 * process, reads each module's exception directory from its PE headers in memory, and keeps only
 * the modules whose table has entries, sorted by base. Find is the static callback that Lookup
 * hands out with the table as its state. It first finds the module holding pc by binary search,
 * then the function entry by a second binary search over that module's entries.
 */
#include "crash/win32/unwind_table.h"

// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <algorithm>

#include "crash/win32/unique_handle.h"

namespace crash {
namespace {

// The module's unwind table from its exception directory; count 0 when it has none.
void ReadPdata(const unsigned char* base, RUNTIME_FUNCTION*& functions, DWORD& count) {
  // Cleared first, so every early return below reports no table.
  functions = nullptr;
  count = 0;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // A data-directory array too short to reach the exception entry means the module declares no
  // table.
  if (nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXCEPTION) return;
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
  // A table smaller than one entry counts as none; otherwise the count rounds down, e.g. a Size of
  // 40 with 12-byte entries gives 3.
  if (entry.VirtualAddress == 0 || entry.Size < sizeof(RUNTIME_FUNCTION)) return;
  functions =
      reinterpret_cast<RUNTIME_FUNCTION*>(const_cast<unsigned char*>(base) + entry.VirtualAddress);
  count = entry.Size / sizeof(RUNTIME_FUNCTION);
}

}  // namespace

UnwindTable UnwindTable::OfLoadedModules() {
  UnwindTable table;
  const UniqueHandle snapshot(
      CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, GetCurrentProcessId()));
  if (!snapshot.Valid()) return table;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32FirstW(snapshot.Get(), &entry); more;
       more = Module32NextW(snapshot.Get(), &entry)) {
    Module module{};
    module.base = reinterpret_cast<DWORD64>(entry.modBaseAddr);
    module.end = module.base + entry.modBaseSize;
    ReadPdata(entry.modBaseAddr, module.functions, module.count);
    // Modules without a table are left out, so Find returns null for any pc inside them.
    if (module.count > 0) table.modules_.push_back(module);
    entry.dwSize = sizeof entry;
  }
  // Find's upper_bound over modules_ depends on this ascending order by base.
  std::sort(table.modules_.begin(), table.modules_.end(),
            [](const Module& a, const Module& b) { return a.base < b.base; });
  return table;
}

RUNTIME_FUNCTION* UnwindTable::Find(DWORD64 pc, DWORD64* image_base, const void* state) {
  const auto& modules = static_cast<const UnwindTable*>(state)->modules_;
  // This yields the first module whose base is above pc, so the one before it is the only
  // candidate: with bases 0x1000 and 0x5000, a pc of 0x5200 picks 0x5000.
  auto after = std::upper_bound(modules.begin(), modules.end(), pc,
                                [](DWORD64 value, const Module& m) { return value < m.base; });
  if (after == modules.begin()) return nullptr;
  const Module& module = *std::prev(after);
  // A pc at or past the candidate's end lies between modules.
  if (pc >= module.end) return nullptr;
  const DWORD rva = static_cast<DWORD>(pc - module.base);
  RUNTIME_FUNCTION* end = module.functions + module.count;
  // The same search within the module, by RVA: the last entry starting at or below rva; an rva at
  // or past its EndAddress falls in a gap between functions.
  RUNTIME_FUNCTION* found = std::upper_bound(
      module.functions, end, rva,
      [](DWORD value, const RUNTIME_FUNCTION& f) { return value < f.BeginAddress; });
  if (found == module.functions) return nullptr;
  --found;
  if (rva >= found->EndAddress) return nullptr;
  *image_base = module.base;
  return found;
}

}  // namespace crash
