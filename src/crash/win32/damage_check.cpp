#include "crash/damage_check.h"

#include <windows.h>
// imagehlp.h needs windows.h first.
#include <imagehlp.h>

#include "base/win32/wide_text.h"

namespace crash {

// The build stamps the standard image checksum into the optional header's CheckSum field
// after linking (tools/stamp_pe_checksum); imagehlp computes the same sum over the file as it
// is now, with that field counted as zero.
DamageCheck CheckProgramFile(const std::string& program_file) {
  DWORD stored = 0;
  DWORD computed = 0;
  const DWORD result = MapFileAndCheckSumW(base::Widen(program_file).c_str(), &stored, &computed);
  if (result != CHECKSUM_SUCCESS) return DamageCheck::kUnreadable;
  if (stored == 0) return DamageCheck::kNotStamped;
  return stored == computed ? DamageCheck::kIntact : DamageCheck::kDamaged;
}

}  // namespace crash
