#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace crash_test {

struct ChildResult {
  unsigned long exit_code = 0;
  std::string output;  // what it wrote to its standard output
};

// Runs `program` with `arguments` (no quoting needed: words without spaces) as a child
// process with CreateProcessW and waits for it to end. Empty when it cannot be started or is
// still running after a generous bound (it is then ended).
std::optional<ChildResult> RunProgram(const std::filesystem::path& program,
                                      const std::vector<std::string>& arguments);

// Copies the built program `name` (without ".exe") into `folder`; returns the copy's path.
std::filesystem::path CopyProgram(const std::string& name, const std::filesystem::path& folder);

}  // namespace crash_test
