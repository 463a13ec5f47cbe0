// The clip opened ahead is the list's next one as the last scan of the folder left it: a
// rescan that puts another clip next has that one played at the turn, as without opening ahead.
#include <signal.h>
#include <sys/wait.h>

#include "e2e/player_fixture.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using PreparedNextRescanTest = PlayerTest;

// a.avi alone loops, each turn opening a.avi ahead again; b.avi, copied in meanwhile, comes
// next once the rescan has listed it.
TEST_F(PreparedNextRescanTest, AClipNoLongerNextAfterARescanGivesWayToTheNewNext) {
  AddClip("a.avi", "blue", 2);
  StartLogging();
  WaitForWindow();
  ASSERT_TRUE(centre_->Until(Shows(Colour::Blue), kStartBound));
  AddClip("b.avi", "red", 2);
  testing_support::SetModifiedAgo(MoviePath("b.avi"), std::chrono::minutes(1));
  ASSERT_TRUE(WaitForRescan(100s)) << "no rescan within 100 s";
  ASSERT_TRUE(centre_->Until(HasShownPictures(3), 15s));
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Blue, Colour::Red, Colour::Blue}));
  EXPECT_TRUE(Reports().empty());
  player_->Signal(SIGTERM);
  const auto status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
}

}  // namespace
}  // namespace e2e
