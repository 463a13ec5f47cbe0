/*
 * Reads the /proc/self/exe link to get the running program's path, and returns an empty string
 * when the link cannot be read.
 */
#include "base/program_path.h"

#include <filesystem>

namespace base {

std::string ProgramFilePath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace base
