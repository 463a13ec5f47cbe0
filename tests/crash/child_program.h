#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace crash_test {

struct ChildResult {
  int status = 0;      // as waitpid gives it
  std::string output;  // what it wrote to stdout
};

// Runs `program` with `arguments` as a child process and waits for it to end.
ChildResult RunProgram(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments);

// Copies the built program `name` into `folder` and returns the copy's path.
std::filesystem::path CopyProgram(const std::string& name, const std::filesystem::path& folder);

}  // namespace crash_test
