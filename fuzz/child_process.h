#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "crash/posix/unique_fd.h"

namespace fuzz {

// A program started as a child process, its standard output and error going to a log file.
// A child still running when its owner goes is killed and reaped, so none outlives a run.
class ChildProcess {
 public:
  // Starts `program` with `arguments`; throws std::system_error when it cannot.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& log_file);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits at most `timeout_ms` for the child to end; its status as waitpid gives it, or
  // nothing when it is still running.
  std::optional<int> Wait(int timeout_ms);

 private:
  pid_t pid_ = -1;
  crash::UniqueFd pidfd_;  // readable once the child has ended
  bool reaped_ = false;
};

}  // namespace fuzz
