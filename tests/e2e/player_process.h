#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A running program started with posix_spawn, inheriting the test's environment, stdout and
// stderr. It is killed and reaped when the object goes, whatever state the test left it in.
class PlayerProcess {
 public:
  // Starts `program` with `arguments` (none by default); with `stderr_file`, its standard
  // error goes to that file. Throws std::runtime_error when it cannot.
  explicit PlayerProcess(const std::string& program, const std::string& stderr_file = {},
                         std::vector<std::string> arguments = {});
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  pid_t Pid() const { return pid_; }

  void Signal(int signal_number) const;

  // Waits up to `timeout` for the process to end; returns its wait status, or nothing when
  // it is still running at the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // Whether the process has not ended (it is reaped here when it has).
  bool IsRunning();

  // Open file descriptors (/proc/<pid>/fd) and threads (/proc/<pid>/status).
  int OpenFdCount() const;
  int ThreadCount() const;

 private:
  bool Reap(int options);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// "exit code N" or "killed by signal N": what a wait status says, for failure messages.
std::string DescribeWaitStatus(int status);

}  // namespace e2e
