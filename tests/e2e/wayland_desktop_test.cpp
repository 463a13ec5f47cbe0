// The player started in a Wayland desktop session, where Qt would choose its Wayland platform
// if left to itself: it shows on the X display of XWayland, which the renderer draws on.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <list>
#include <optional>
#include <thread>

#include "e2e/player_fixture.h"
#include "e2e/wayland_session.h"
#include "e2e/xwayland_screen.h"

namespace e2e {
namespace {

// Sets an environment variable (or removes it, given nothing) for its lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

// The environment a Wayland desktop gives its programs, around a running headless weston.
class WaylandDesktopTest : public PlayerTest {
 protected:
  void SetUp() override {
    if (!WaylandSession::Available()) {
      GTEST_SKIP() << "weston and XWayland are not installed: run scripts/setup";
    }
    session_.emplace();
    environment_.emplace_back("XDG_RUNTIME_DIR", session_->RuntimeDir());
    environment_.emplace_back("WAYLAND_DISPLAY", session_->WaylandDisplay());
    environment_.emplace_back("XDG_SESSION_TYPE", "wayland");
    environment_.emplace_back("DISPLAY", session_->XDisplay());
    PlayerTest::SetUp();
    // Last: the fixture chooses Qt's X11 platform, which a desktop does not.
    environment_.emplace_back("QT_QPA_PLATFORM", std::nullopt);
    xwayland_ = std::make_unique<XWaylandScreen>();
  }

  // The player and the test's connections go before the display they are on.
  void TearDown() override {
    player_.reset();
    xwayland_.reset();
    centre_.reset();
    screen_.reset();
    environment_.clear();
    session_.reset();
  }

  // The player's window once it is viewable; nothing when it does not come within
  // kStartBound or the player ends first.
  std::optional<FramedWindow> WaitForFramedWindow() {
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    do {
      if (auto window = xwayland_->WindowOf(player_->Pid())) return window;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline && player_->IsRunning());
    return std::nullopt;
  }

  // Whether the centre of the window's picture shows `colour` within kStartBound.
  bool WindowShows(Window window, Colour colour) {
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    do {
      if (Classify(xwayland_->Pixel(window, kCentreX, kCentreY)) == colour) return true;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // For failure messages.
  std::string HowThePlayerIs() {
    const std::optional<int> status = player_->WaitForExit(0ms);
    return status ? "the player ended with " + DescribeWaitStatus(*status) : "the player runs";
  }

  std::optional<WaylandSession> session_;
  std::list<ScopedVariable> environment_;  // what the desktop sets, undone at the end
  std::unique_ptr<XWaylandScreen> xwayland_;
};

TEST_F(WaylandDesktopTest, PlaysOnXWaylandAndEndsWithExitCodeZero) {
  AddClip("a.avi", "blue", 1);
  StartPlayer();
  const std::optional<FramedWindow> window = WaitForFramedWindow();
  ASSERT_TRUE(window.has_value()) << "the player's window did not appear; " << HowThePlayerIs();
  EXPECT_EQ(window->width, kWindowWidth);
  EXPECT_EQ(window->height, kWindowHeight);
  EXPECT_TRUE(WindowShows(window->id, Colour::Blue));
  // Two more plays of the clip.
  EXPECT_FALSE(player_->WaitForExit(2s).has_value()) << HowThePlayerIs();

  player_->Signal(SIGTERM);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()) && !std::filesystem::is_empty(ErrorsDir()))
      << "a report was stored in " << ErrorsDir();
}

}  // namespace
}  // namespace e2e
