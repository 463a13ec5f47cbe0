// The player's window as it opens, and the ways it is ended.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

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
                                           EndRequest{"WindowClose", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
