#pragma once

#include <QSocketNotifier>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A datagram socket standing in for systemd's notification socket: it binds a fresh path,
// points NOTIFY_SOCKET at it, and collects the messages sent to it. Like systemd it reads
// them as they come while the event loop runs, so that a sender never finds the socket's
// small queue full. Restores the environment when it goes. UI thread only.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& path);
  ~NotifySocket();
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  // The messages that have arrived since the last call, oldest first; never blocks.
  std::vector<std::string> Receive();

 private:
  void ReadPending();

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<std::string> received_;
};

}  // namespace testing_support
