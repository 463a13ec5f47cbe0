/*
 * Sets up the two kinds of HostileBus. StoppedBus spawns dbus-daemon on a socket in its own temp
 * folder, reads the address the daemon prints through a pipe, then freezes it with SIGSTOP.
 * SilentBus listens on a socket itself, and a background thread accepts connections without ever
 * reading them. Each constructor throws std::runtime_error when a step fails. The destructors
 * either kill and reap the daemon, or wake the accepting thread through a pipe and close every
 * descriptor.
 */
#include "e2e/hostile_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace e2e {

StoppedBus::StoppedBus() {
  int printed[2];
  if (pipe(printed) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> args{"dbus-daemon", "--session", "--nofork",
                                "--print-address=" + std::to_string(printed[1]),
                                "--address=unix:path=" + folder_ / "bus"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int error = posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv.data(), environ);
  // The parent drops its write end so that read sees end of file if the daemon exits without
  // printing.
  close(printed[1]);
  if (error != 0) {
    close(printed[0]);
    throw std::runtime_error("cannot start dbus-daemon");
  }
  // The daemon prints its address once it listens.
  char text[512] = {};
  // A single read takes what the daemon printed, up to 511 bytes, which leaves text
  // NUL-terminated.
  const ssize_t length = read(printed[0], text, sizeof text - 1);
  close(printed[0]);
  if (length <= 0) throw std::runtime_error("dbus-daemon did not start");
  address_.assign(text, length);
  while (!address_.empty() && address_.back() == '\n') address_.pop_back();
  // The daemon is stopped only after it has printed its address, so it is already listening, and
  // the kernel keeps queuing connections to its socket.
  kill(pid_, SIGSTOP);
}

StoppedBus::~StoppedBus() {
  if (pid_ <= 0) return;
  // SIGKILL ends even a stopped process, whereas SIGTERM would stay pending; waitpid then reaps
  // it.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

SilentBus::SilentBus() : address_("unix:path=" + folder_ / "bus") {
  const std::string path = folder_ / "bus";
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL.
  if (path.size() >= sizeof where.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(where.sun_path, path.c_str(), path.size() + 1);
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(listener_, 16) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot listen at " + path);
  }
  thread_ = std::thread([this] { Accept(); });
}

SilentBus::~SilentBus() {
  // Closing the write end makes stop_[0] report readiness, which ends Accept. The join comes
  // before the accepted descriptors are closed, because until then only that thread touches
  // accepted_.
  close(stop_[1]);
  thread_.join();
  for (int fd : accepted_) close(fd);
  close(stop_[0]);
  close(listener_);
}

// Until the stop pipe is closed.
void SilentBus::Accept() {
  for (;;) {
    pollfd ready[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is simply retried.
    if (poll(ready, 2, -1) < 0) continue;
    // The stop pipe is checked first, so once it fires, any connections still pending are not
    // accepted.
    if (ready[1].revents != 0) return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) accepted_.push_back(connection);
  }
}

}  // namespace e2e
