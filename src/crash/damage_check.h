#pragma once

#include <string>

namespace crash {

enum class DamageCheck {
  kIntact,      // the stored checksum matches the file
  kNotStamped,  // the stored checksum is 0: the check is skipped
  kUnreadable,  // the file or its slot cannot be read: the check is skipped
  kDamaged,     // the file's bytes do not give the stored checksum
};

// Checks the running program's file against the checksum the build stamped into it. Reads
// the whole file; any thread.
DamageCheck CheckProgramFile(const std::string& program_file);

// The damage message: `text` with "%modname%" replaced by the program file's name.
std::string DamageMessage(std::string text, const std::string& program_file);

}  // namespace crash
