// The X server going away under a running show: the program cannot show anything any more, so
// it ends (the service starts it again), but first it stores a report that names the display.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/player_fixture.h"

extern char** environ;

namespace e2e {
namespace {

// An X server of the test's own, on the first free display; it is gone when Stop() returns.
class OwnXServer {
 public:
  OwnXServer() {
    int numbers[2];
    if (pipe(numbers) != 0) throw std::runtime_error("pipe");
    std::string fd = std::to_string(numbers[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "640x480x24",
                                  "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int error = posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ);
    close(numbers[1]);
    if (error != 0) throw std::runtime_error("cannot start Xvfb");
    char text[16] = {};
    const ssize_t length = read(numbers[0], text, sizeof text - 1);  // written once it is up
    close(numbers[0]);
    if (length <= 0) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + std::to_string(std::atoi(text));
  }
  ~OwnXServer() { Stop(); }

  const std::string& Display() const { return display_; }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::string ReportsIn(const std::string& folder) {
  std::string all;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  return all;
}

using DisplayLossTest = PlayerTest;

TEST_F(DisplayLossTest, StoresAReportNamingTheDisplayAndEndsWithExitCodeOne) {
  AddClip("a.avi", "red", 5);
  OwnXServer server;
  const std::string previous = std::getenv("DISPLAY");
  setenv("DISPLAY", server.Display().c_str(), 1);
  StartPlayer();
  {
    // Playing: the window and the renderer (which has an X connection of its own) are up. The
    // test's connection to that display goes before the display does.
    Screen own_screen;
    ColourWatch centre(own_screen, kCentreX, kCentreY);
    setenv("DISPLAY", previous.c_str(), 1);
    ASSERT_TRUE(centre.Until(Shows(Colour::Red), kStartBound));
  }

  server.Stop();
  const auto status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running without its display";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const std::string reports = ReportsIn(ErrorsDir());
  EXPECT_NE(reports.find("EDisplayLost"), std::string::npos) << reports;
  EXPECT_NE(reports.find("The connection to the X display \"" + server.Display() +
                         "\" was lost."),
            std::string::npos)
      << reports;
}

}  // namespace
}  // namespace e2e
