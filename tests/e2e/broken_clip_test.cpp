// A file in the show that cannot be played.
#include <signal.h>
#include <sys/wait.h>

#include <random>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(20240601);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

using BrokenClipTest = PlayerTest;

TEST_F(BrokenClipTest, StopsTheShowOnTheLastGoodPictureAndKeepsRunning) {
  AddClip("a.avi", "green", 1);
  AddClip("b.avi", "red", 1);
  testing_support::WriteFile(MoviePath("c.avi"), RandomBytes(64 * 1024));
  StartPlayingUntil(Colour::Red);

  // b ends after a second; had the show gone on, a's green would follow at once.
  centre_->For(4s);
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Green, Colour::Red}));
  EXPECT_EQ(centre_->Seen().back(), Colour::Red);
  EXPECT_TRUE(player_->IsRunning());

  player_->Signal(SIGTERM);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
}

}  // namespace
}  // namespace e2e
