// What operators and attackers do to a running show: requests in bursts, arguments, a FIFO
// named like a clip, a foreign locale. The show goes on and a close request is honoured at
// once whatever it met.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

// A close request ends the program promptly, with exit code 0.
::testing::AssertionResult EndsPromptlyOnSigterm(PlayerProcess& player) {
  player.Signal(SIGTERM);
  const auto status = player.WaitForExit(2s);
  if (!status) return ::testing::AssertionFailure() << "still running 2 s after SIGTERM";
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return ::testing::AssertionFailure() << DescribeWaitStatus(*status);
  }
  return ::testing::AssertionSuccess();
}

using HostileInputTest = PlayerTest;

// A burst of after-show requests (each waits half a second, then plays the next file) asks
// for one: queued one per signal they would cut every clip short for minutes.
TEST_F(HostileInputTest, ABurstOfRequestsToPlayOnChangesAtMostOneFile) {
  AddClip("a.avi", "red", 6);
  AddClip("b.avi", "green", 6);
  AddClip("c.avi", "blue", 6);
  StartPlayingUntil(Colour::Red);
  for (int i = 0; i < 1000; ++i) player_->Signal(SIGUSR1);
  centre_->For(3s);
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Red, Colour::Green}));
  EXPECT_TRUE(EndsPromptlyOnSigterm(*player_));
}

// A FIFO named like a clip would block whoever opens it for reading until a writer comes:
// it is passed over like a folder, and the show and its close requests go on.
TEST_F(HostileInputTest, AFifoNamedLikeAClipIsPassedOver) {
  AddClip("a.avi", "red", 1);
  ASSERT_EQ(mkfifo(MoviePath("b.avi").c_str(), 0644), 0);
  AddClip("c.avi", "green", 1);
  StartPlayingUntil(Colour::Red);
  EXPECT_TRUE(centre_->Until(HasShownPictures(3), 10s))
      << ::testing::PrintToString(centre_->Pictures());
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Red, Colour::Green, Colour::Red}));
  EXPECT_TRUE(EndsPromptlyOnSigterm(*player_));
}

// The command line is not read: Qt's own options would move the window off the display or
// change the platform it draws on.
TEST_F(HostileInputTest, ArgumentsChangeNothing) {
  AddClip("a.avi", "red", 2);
  StartPlayer({"-platform", "offscreen", "-display", ":99", "-geometry", "10x10+300+300"});
  const TopLevel window = WaitForWindow();
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  EXPECT_EQ(window.width, kWindowWidth);
  EXPECT_EQ(window.height, kWindowHeight);
  EXPECT_TRUE(centre_->Until(Shows(Colour::Red), kStartBound));
  EXPECT_TRUE(EndsPromptlyOnSigterm(*player_));
}

// Under a Turkish locale the C library does not lower 'I' to 'i'; clip names are matched
// with ASCII letters only.
TEST_F(HostileInputTest, UpperCaseClipNamesPlayUnderATurkishLocale) {
  AddClip("UPPER.AVI", "red", 2);
  setenv("LC_ALL", "tr_TR.UTF-8", 1);
  StartPlayer();
  unsetenv("LC_ALL");
  WaitForWindow();
  EXPECT_TRUE(centre_->Until(Shows(Colour::Red), kStartBound));
  EXPECT_TRUE(EndsPromptlyOnSigterm(*player_));
}

// 150,000 dangling links named like clips ahead of the clips: each is dropped at its turn, and
// the first picture comes within seconds (dropping them one by one from the middle of the
// list, closing it up each time, took more than a minute), and the show goes on. The bound
// only stops a test that would hang; how long it takes is measured by bench/rescan_bench.
TEST_F(HostileInputTest, ManyEntriesThatAreNoFilesAreDroppedInSeconds) {
  AddClip("zy.avi", "green", 1);
  AddClip("zz.avi", "red", 1);
  char name[32];
  for (int i = 0; i < 150000; ++i) {
    std::snprintf(name, sizeof name, "link %06d.avi", i);
    ASSERT_EQ(symlink("gone", MoviePath(name).c_str()), 0);
  }
  StartPlayer();
  WaitForWindow();
  EXPECT_TRUE(centre_->Until(HasShownPictures(3), kStartBound))
      << ::testing::PrintToString(centre_->Pictures());
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Green, Colour::Red, Colour::Green}));
  EXPECT_TRUE(EndsPromptlyOnSigterm(*player_));
}

}  // namespace
}  // namespace e2e
