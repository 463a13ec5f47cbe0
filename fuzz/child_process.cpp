/*
 * Starts a program in a forked child whose standard output and error go to a truncated log file,
 * and keeps a pidfd so that Wait can poll for the child's end with a timeout. A Wait that sees the
 * end reaps the child and marks it reaped; otherwise the destructor kills and reaps it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fuzz {
namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void Exec(const std::string& program, char* const argv[], int log) {
  dup2(log, STDOUT_FILENO);
  dup2(log, STDERR_FILENO);
  // execv returns only when it fails; the message then goes to the log through the duplicated
  // stderr, and 127 becomes the exit status.
  execv(program.c_str(), argv);
  constexpr char kCannotStart[] = "cannot start ";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, kCannotStart, sizeof kCannotStart - 1);
  ignored = write(STDERR_FILENO, program.data(), program.size());
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& log_file) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into `words`, which lives until the constructor returns, so the child sees valid
  // strings at exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // O_CLOEXEC keeps this descriptor out of the started program, while its dup2 copies on
  // descriptors 1 and 2 stay open across exec.
  const crash::UniqueFd log(open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!log.Valid()) Fail("open log");
  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) Exec(program, argv.data(), log.Get());
  pidfd_ = crash::UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  if (!pidfd_.Valid()) {
    // errno is saved because kill and waitpid may change it before Fail reads it.
    const int error = errno;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    errno = error;
    Fail("pidfd_open");
  }
}

ChildProcess::~ChildProcess() {
  if (reaped_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> ChildProcess::Wait(int timeout_ms) {
  pollfd ended{pidfd_.Get(), POLLIN, 0};
  int ready;
  do {
    ready = poll(&ended, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  // Zero means the timeout passed with the child still running; a poll error other than EINTR also
  // returns nothing.
  if (ready <= 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) Fail("waitpid");
  reaped_ = true;
  return status;
}

}  // namespace fuzz
