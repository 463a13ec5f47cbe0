// A slide show, as shop windows run them: a clip whose pictures each stand for 15 s, longer
// than the graph lets a file go without progress before it gives up on it as stalled. The
// platform's renderer tells the end of the file as soon as its last picture is shown.
#include "e2e_windows/windows_player_fixture.h"
#include "support/clips.h"

namespace e2e_windows {
namespace {

using SlideShowTest = WindowsPlayerTest;

TEST_F(SlideShowTest, ShowsEveryPictureInTurnForItsWholeTimeAndThenStartsAgain) {
  testing_support::MakeDirs(MovieDir());
  testing_support::MakeSlideClip(MoviePath("slides.avi"), {"red", "green", "blue"}, 15);
  StartPlayingUntil(Colour::Red);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(centre_->Until(e2e::HasShownPictures(4), 80s))
      << ::testing::PrintToString(centre_->Pictures());
  // The next round's first picture, after the whole 45 s of the first round.
  EXPECT_EQ(centre_->Pictures(),
            (std::vector{Colour::Red, Colour::Green, Colour::Blue, Colour::Red}));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 44s);
  EXPECT_TRUE(player_->IsRunning());
}

}  // namespace
}  // namespace e2e_windows
