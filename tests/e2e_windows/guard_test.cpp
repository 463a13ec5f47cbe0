// The show's own recovery: a second start leaves the running show alone, and the guard brings
// the show back after a fault and ends with it when it is asked to end.
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e_windows/windows_player_fixture.h"
#include "support/clips.h"
#include "support/wait.h"

namespace e2e_windows {
namespace {

using Clock = std::chrono::steady_clock;

bool HasReport(const std::string& folder) {
  std::error_code missing;
  return !std::filesystem::is_empty(folder, missing) && !missing;
}

using SecondStartTest = WindowsPlayerTest;

TEST_F(SecondStartTest, EndsAtOnceWithExitCodeZeroAndLeavesTheShowAlone) {
  AddClip("a.avi", "blue", 10);
  StartPlayingUntil(Colour::Blue);
  const std::string showing = PlayerWindowProcess();

  e2e::PlayerProcess second(QUORVEL_WINE, "", {ProgramPath()});
  const std::optional<int> status = second.WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "the second start is still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << e2e::DescribeWaitStatus(*status);

  int windows = 0;
  for (const TopLevel& window : screen_->TopLevels()) {
    windows += window.viewable && window.width == kWindowWidth && window.height == kWindowHeight;
  }
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(PlayerWindowProcess(), showing);
  EXPECT_TRUE(centre_->Until(e2e::Shows(Colour::Blue), 0ms));
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir())) << "a report was made";
  EXPECT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsWithExitCodeZero();
}

using GuardTest = WindowsPlayerTest;

// A fault the player cannot continue from ends it with a report and exit code 1; the guard
// starts it again, and the show is back on the screen within seconds, without a person.
TEST_F(GuardTest, BringsTheShowBackAfterAFault) {
  AddClip("a.avi", "blue", 10);
  StartGuard();
  ASSERT_TRUE(centre_->Until(e2e::Shows(Colour::Blue), kStartBound)) << "no show";
  const std::string faulted = PlayerWindowProcess();
  ASSERT_FALSE(faulted.empty());

  ASSERT_EQ(RunSendMessage("fault").exit_code, 0);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return PlayerWindowProcess() != faulted; },
                                         30000, 20))
      << "the faulted player did not end";
  const Clock::time_point gone = Clock::now();
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        const std::string now = PlayerWindowProcess();
        return !now.empty() && now != faulted;
      },
      30000, 20))
      << "no player came back";
  ASSERT_TRUE(centre_->Until(e2e::Shows(Colour::Blue), kStartBound)) << "the show is not back";
  const auto back = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone);
  RecordProperty("back_after_ms", static_cast<int>(back.count()));
  std::printf("the show was back %lld ms after the faulted player's end\n",
              static_cast<long long>(back.count()));
  EXPECT_LT(back, 15s) << "under Wine; the guard waits 1 s before the new start";
  EXPECT_TRUE(HasReport(ErrorsDir())) << "the fault left no report";
  EXPECT_TRUE(player_->IsRunning()) << "the guard ended";

  EXPECT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsWithExitCodeZero();
  EXPECT_EQ(PlayerWindowProcess(), "") << "a player still runs";
}

// A close request that comes while the platform's parser is stuck in a file's open ends the
// show for good, guard and all: the player that ends beside the stuck parser ends with exit
// code 0 as far as the guard can tell, so it is not taken for a fault and started again.
// (Under Wine, the process is sometimes killed by SIGSEGV after it has ended, in the native
// threads of Wine's own parser; the exit code it reported stands.)
TEST_F(GuardTest, EndsForGoodWhenAskedToCloseDuringAnOpenThatNeverReturns) {
  AddClip("b.avi", "blue", 4);
  testing_support::GarbleVideoChunks(MoviePath("b.avi"), 20261217);
  StartGuard();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !PlayerWindowProcess().empty(); }, 30000,
                                         100))
      << "no player window";
  std::this_thread::sleep_for(3s);  // nothing on the screen tells that the open has begun
  ASSERT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsWithExitCodeZero();  // the guard's own end
  EXPECT_EQ(PlayerWindowProcess(), "") << "a player was started again";
}

// A way to end the show for good while the guard runs.
struct EndRequest {
  const char* name;
  const char* command;
};

void PrintTo(const EndRequest& request, std::ostream* out) { *out << request.name; }

class GuardEndTest : public WindowsPlayerTest, public ::testing::WithParamInterface<EndRequest> {};

TEST_P(GuardEndTest, EndsTheShowForGoodWithTheGuard) {
  AddClip("a.avi", "blue", 10);
  StartGuard();
  ASSERT_TRUE(centre_->Until(e2e::Shows(Colour::Blue), kStartBound)) << "no show";
  ASSERT_EQ(RunSendMessage(GetParam().command).exit_code, 0);
  ExpectEndsWithExitCodeZero();  // the guard's own end
  EXPECT_EQ(PlayerWindowProcess(), "") << "a player was started again";
}

INSTANTIATE_TEST_SUITE_P(Requests, GuardEndTest,
                         ::testing::Values(EndRequest{"WmClose", "close"},
                                           EndRequest{"EndOfSession", "end-session"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e_windows
