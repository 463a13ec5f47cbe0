/*
 * Collects notifications in tests: binds a non-blocking Unix datagram socket at a path and points
 * NOTIFY_SOCKET there. A Qt notifier drains arrivals during the event loop; Receive drains the
 * rest and hands over the queue, one string per datagram.
 */
#include "appliance/notify_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace testing_support {

NotifySocket::NotifySocket(const std::string& path) : path_(path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The size check leaves room for the terminating NUL that memcpy copies along.
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("cannot bind " + path);
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadPending(); });
  setenv("NOTIFY_SOCKET", path.c_str(), 1);
}

NotifySocket::~NotifySocket() {
  unsetenv("NOTIFY_SOCKET");
  notifier_.reset();
  close(fd_);
  unlink(path_.c_str());
}

std::vector<std::string> NotifySocket::Receive() {
  ReadPending();
  return std::exchange(received_, {});
}

void NotifySocket::ReadPending() {
  char buffer[4096];
  for (;;) {
    // The socket is non-blocking, so an empty queue ends the loop with an error instead of
    // waiting.
    const ssize_t length = recv(fd_, buffer, sizeof buffer, 0);
    if (length < 0) return;
    received_.emplace_back(buffer, static_cast<size_t>(length));
  }
}

}  // namespace testing_support
