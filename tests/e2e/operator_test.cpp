// What the operator of a show sees of it through the service manager, and how an idle show is
// set going again without a restart.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

// Stands in for systemd's notification socket: binds a fresh path, points NOTIFY_SOCKET at it
// for the programs the test starts, and keeps the STATUS= lines that arrive.
class StatusLines {
 public:
  explicit StatusLines(const std::string& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot bind " + path);
    }
    setenv("NOTIFY_SOCKET", path.c_str(), 1);
  }
  ~StatusLines() {
    unsetenv("NOTIFY_SOCKET");
    close(fd_);
  }

  // Waits until the latest status line contains every one of `parts`; returns it, or the
  // latest line (maybe none) when the bound passed.
  std::string WaitFor(const std::vector<std::string>& parts, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    do {
      Read();
      bool all = !latest_.empty();
      for (const auto& part : parts) all = all && latest_.find(part) != std::string::npos;
      if (all) return latest_;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return "(not seen; latest: " + latest_ + ")";
  }

 private:
  void Read() {
    char buffer[4096];
    for (ssize_t length; (length = recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
      const std::string message(buffer, static_cast<std::size_t>(length));
      if (message.rfind("STATUS=", 0) == 0) latest_ = message.substr(7);
    }
  }

  std::string path_;
  int fd_ = -1;
  std::string latest_;
};

using OperatorTest = PlayerTest;

// A clip that cannot be played leaves the show idle; the status line says since when, which
// clip and which report, and a reload (SIGUSR1) plays again once the clip is mended.
TEST_F(OperatorTest, TheStatusSaysWhyTheShowIsIdleAndAReloadPlaysAgain) {
  StatusLines status(root_ / "notify");
  AddClip("a.avi", "red", 1);
  testing_support::WriteFile(MoviePath("b.avi"), std::string(64 * 1024, '\x5a'));
  StartPlayer();
  const std::string playing = status.WaitFor({"Playing ", "/X/Movie/a.avi since "}, kStartBound);
  EXPECT_EQ(playing.rfind("Playing ", 0), 0u) << playing;

  const std::string idle =
      status.WaitFor({"Idle since ", ": could not play ", "/X/Movie/b.avi", "; crash report ",
                      "/X/Errors/_NerroPlayer_E_"},
                     40s);
  EXPECT_EQ(idle.rfind("Idle since ", 0), 0u) << idle;

  testing_support::CopyClip(MoviePath("b.avi"), {.colour = "green", .seconds = 3});
  player_->Signal(SIGUSR1);  // what `systemctl --user reload quorvel-player` sends
  EXPECT_TRUE(centre_->Until(Shows(Colour::Green), 10s));
  const std::string again = status.WaitFor({"Playing ", "/X/Movie/b.avi since "}, 10s);
  EXPECT_EQ(again.rfind("Playing ", 0), 0u) << again;
}

}  // namespace
}  // namespace e2e
