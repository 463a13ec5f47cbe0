/*
 * Starts the player with posix_spawn and keeps track of it until it is reaped. The first wait
 * status that waitpid reports is stored in status_. After that, Reap and every caller built on it
 * (WaitForExit, IsRunning, the destructor) use the stored status instead of waiting on the pid
 * again.
 */
#include "e2e/player_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

PlayerProcess::PlayerProcess(const std::string& program, const std::string& stderr_file,
                             std::vector<std::string> arguments) {
  // argv[0] is the program path; the argv pointers point into `arguments`, which lives until
  // posix_spawn returns.
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stderr_file.empty()) {
    // Descriptor 2 is reopened in the child only, truncating the file, so the test's own standard
    // error is untouched.
    posix_spawn_file_actions_addopen(&actions, 2, stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  const int error =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program);
}

PlayerProcess::~PlayerProcess() {
  // A process already reaped is not signalled; otherwise it is killed and waited for without
  // WNOHANG, leaving no zombie.
  if (status_) return;
  kill(pid_, SIGKILL);
  Reap(0);
}

void PlayerProcess::Signal(int signal_number) const {
  kill(pid_, signal_number);
}

std::optional<int> PlayerProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Polls every 10 ms; status_ stays empty, giving nullopt, if the deadline passes first.
  while (!Reap(WNOHANG) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

bool PlayerProcess::IsRunning() {
  return !Reap(WNOHANG);
}

int PlayerProcess::OpenFdCount() const {
  const auto fds = std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd");
  return static_cast<int>(std::distance(begin(fds), end(fds)));
}

int PlayerProcess::ThreadCount() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "Threads:") {
      int threads = 0;
      status >> threads;
      return threads;
    }
  }
  throw std::runtime_error("no thread count for the process");
}

bool PlayerProcess::Reap(int options) {
  if (status_) return true;
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child runs and -1 on error; both leave status_ unset.
  if (waitpid(pid_, &status, options) != pid_) return false;
  status_ = status;
  return true;
}

std::string DescribeWaitStatus(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace e2e
