// The player's window as it opens, and the ways it is ended.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

using StartTest = PlayerTest;

TEST_F(StartTest, CreatesTheMissingMovieFolder) {
  ASSERT_FALSE(std::filesystem::exists(MovieDir()));
  StartPlayer();
  WaitForWindow();
  EXPECT_TRUE(std::filesystem::is_directory(MovieDir()));
}

TEST_F(StartTest, OpensAFramelessWindowAtTheTopLeftThatStaysBlackWithoutClips) {
  StartPlayer();
  const TopLevel window = WaitForWindow();
  EXPECT_EQ(window.name, "QuorvelPlayer");
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, kWindowWidth);
  EXPECT_EQ(window.height, kWindowHeight);
  EXPECT_TRUE(screen_->AsksForNoDecorations(window.id));

  // Past the first play attempt (half a second after showing), every part stays black.
  const int right = kWindowWidth - 1;
  const int bottom = kWindowHeight - 1;
  std::vector<ColourWatch> points;
  for (auto [x, y] : {std::pair{0, 0},
                      {right, 0},
                      {0, bottom},
                      {right, bottom},
                      {kCentreX, kCentreY},
                      {kCentreX, 0},
                      {0, kCentreY}}) {
    points.emplace_back(*screen_, x, y);
  }
  ASSERT_TRUE(points.back().Until(Shows(Colour::Black), kStartBound));
  const auto until = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < until) {
    for (ColourWatch& point : points) point.For(0ms);
  }
  for (const ColourWatch& point : points) {
    EXPECT_EQ(point.Seen(), std::vector{Colour::Black});
  }
}

// The first display number from :90 on with no X server behind it.
std::string DisplayWithoutServer() {
  for (int number = 90;; ++number) {
    const std::string n = std::to_string(number);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
        !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
      return ":" + n;
    }
  }
}

// A start without a display to show on: the reason for it is in its report.
struct NoDisplay {
  const char* name;
  bool set;  // DISPLAY names a display with no server, or is not set at all
};

class NoDisplayTest : public PlayerTest, public ::testing::WithParamInterface<NoDisplay> {};

TEST_P(NoDisplayTest, StoresAReportInErrorsAndEndsWithExitCodeOne) {
  AddClip("a.avi", "blue", 2);
  const std::string display = DisplayWithoutServer();
  {
    const ScopedEnv unusable("DISPLAY", GetParam().set ? std::optional(display) : std::nullopt);
    StartPlayer();
  }
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);

  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const auto& [name, text] = *reports.begin();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(_NerroPlayer_E_\d{12}\.mbr)"))) << name;
  const std::string message = GetParam().set
                                  ? "The X display \"" + display + "\" could not be opened."
                                  : "No X display could be opened: DISPLAY is not set.";
  EXPECT_NE(text.find("exception message : " + message), std::string::npos) << text;
  std::vector<std::string> reports_in_bin;
  for (const auto& entry : std::filesystem::directory_iterator(BinDir())) {
    if (entry.path().extension() == ".mbr") reports_in_bin.push_back(entry.path().filename());
  }
  EXPECT_TRUE(reports_in_bin.empty()) << "a report beside the program: " << reports_in_bin[0];
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest,
                         ::testing::Values(NoDisplay{"NoServer", true}, NoDisplay{"Unset", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window system failing at start in a way of its own: here its platform cannot be loaded,
// since a qt.conf beside the program points its plugins at a folder that does not exist.
TEST_F(StartTest, AWindowSystemThatCannotStartIsReportedWithItsOwnMessage) {
  AddClip("a.avi", "blue", 2);
  testing_support::WriteFile(BinDir() + "/qt.conf", "[Paths]\nPlugins=/nonexistent-plugins\n");
  StartPlayer();
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  const std::string& text = reports.begin()->second;
  EXPECT_NE(text.find("exception class   : framework::EWindowSystemFailed"), std::string::npos)
      << text;
  EXPECT_NE(text.find("no Qt platform plugin could be initialized"), std::string::npos) << text;
}

// A way to ask the running player to end.
struct EndRequest {
  const char* name;
  int signal_number;  // 0: the window manager's close request instead
};

class EndTest : public PlayerTest, public ::testing::WithParamInterface<EndRequest> {};

TEST_P(EndTest, EndsWithExitCodeZeroWhilePlaying) {
  AddClip("a.avi", "blue", 2);
  StartPlayingUntil(Colour::Blue);
  if (GetParam().signal_number != 0) {
    player_->Signal(GetParam().signal_number);
  } else {
    screen_->SendDeleteWindow(WaitForWindow().id);
  }
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
}

INSTANTIATE_TEST_SUITE_P(Requests, EndTest,
                         ::testing::Values(EndRequest{"SIGTERM", SIGTERM},
                                           EndRequest{"SIGINT", SIGINT},
                                           EndRequest{"SIGHUP", SIGHUP},
                                           EndRequest{"SIGQUIT", SIGQUIT},
                                           EndRequest{"WindowClose", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the lock of the running show lives: the user's runtime folder when the session has
// one, the shared temporary folder when it has none.
struct RuntimeFolder {
  const char* name;
  bool set;
};

void PrintTo(const RuntimeFolder& folder, std::ostream* out) {
  *out << folder.name;
}

class SecondStartTest : public PlayerTest, public ::testing::WithParamInterface<RuntimeFolder> {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) saved_runtime_ = runtime;
    if (GetParam().set) {
      testing_support::MakeDirs(root_ / "runtime");
      setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  void TearDown() override {
    if (saved_runtime_)
      setenv("XDG_RUNTIME_DIR", saved_runtime_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

  std::optional<std::string> saved_runtime_;
};

// A second start of the same program while the show runs (the session's autostart and a start
// by hand) ends at once with exit code 0 and opens no window; the show plays on, alone.
TEST_P(SecondStartTest, EndsAtOnceWithExitCodeZeroAndLeavesTheShowAlone) {
  AddClip("a.avi", "blue", 10);
  StartPlayingUntil(Colour::Blue);

  PlayerProcess second(root_ / "X/bin/QuorvelPlayer");
  const std::optional<int> status = second.WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "the second start is still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);

  int windows = 0;
  for (const TopLevel& window : ViewableTopLevels()) windows += window.name == "QuorvelPlayer";
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(player_->IsRunning());
  EXPECT_TRUE(centre_->Until(Shows(Colour::Blue), 0ms));
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir())) << "a report was made";

  // Once the show has ended, the next start is a show again.
  player_->Signal(SIGTERM);
  ASSERT_TRUE(player_->WaitForExit(kExitBound).has_value());
  StartPlayingUntil(Colour::Blue);
}

INSTANTIATE_TEST_SUITE_P(LockPlaces, SecondStartTest,
                         ::testing::Values(RuntimeFolder{"UsersRuntimeFolder", true},
                                           RuntimeFolder{"TemporaryFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
