/*
 * Starts test programs as child processes and prepares copies of them. RunProgram forks, points
 * the child's stdout at a pipe, and gathers everything written there until the child ends.
 * CopyProgram places a built program, with its line table when there is one, in a test's own
 * folder.
 */
#include "child_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include "crash_test_support.h"

namespace crash_test {

ChildResult RunProgram(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments) {
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    // Reached only if execv fails: the parent then sees exit code 127, and _exit skips the copied
    // atexit handlers and stdio buffers.
    _exit(127);
  }
  // The parent must close its write end, or the read loop below never sees end of file and waits
  // forever.
  close(out[1]);
  ChildResult result;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
  close(out[0]);
  waitpid(child, &result.status, 0);
  return result;
}

std::filesystem::path CopyProgram(const std::string& name, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto copy = folder / name;
  // With default options, copy_file throws if the target already exists.
  std::filesystem::copy_file(BuildFolder() / name, copy);
  // The program's line table ships beside it.
  const auto lines = BuildFolder() / (name + ".lines");
  if (std::filesystem::exists(lines)) std::filesystem::copy_file(lines, folder / (name + ".lines"));
  return copy;
}

}  // namespace crash_test
