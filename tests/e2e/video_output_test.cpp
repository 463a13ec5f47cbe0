// What the picture looks like on the screen.
#include "e2e/player_fixture.h"

namespace e2e {
namespace {

using VideoOutputTest = PlayerTest;

// Points 2 px inside the corners and the middles of the edges of a w x h window, and its
// centre.
std::vector<std::pair<int, int>> EdgePoints(int w, int h) {
  const int right = w - 3;
  const int bottom = h - 3;
  return {{2, 2},         {w / 2, 2},  {right, 2},      {2, h / 2},     {w / 2, h / 2},
          {right, h / 2}, {2, bottom}, {w / 2, bottom}, {right, bottom}};
}

// Each point comes to show `colour` within a few seconds.
void ExpectAllCome(const Screen& screen, const std::vector<std::pair<int, int>>& points,
                   Colour colour) {
  for (auto [x, y] : points) {
    ColourWatch point(screen, x, y);
    EXPECT_TRUE(point.Until(Shows(colour), 5s))
        << "at (" << x << ", " << y << ") still " << Classify(screen.Pixel(x, y));
  }
}

TEST_F(VideoOutputTest, StretchesAPictureOfAnotherShapeOverTheWholeWindow) {
  AddClip("a.avi", {.colour = "red", .seconds = 2, .width = 160, .height = 240});
  StartPlayingUntil(Colour::Red);
  ExpectAllCome(*screen_, EdgePoints(kWindowWidth, kWindowHeight), Colour::Red);
}

TEST_F(VideoOutputTest, ShowsNoWindowButItsOwnWhilePlaying) {
  AddClip("a.avi", "green", 1);
  AddClip("b.avi", "red", 1);
  StartPlayingUntil(Colour::Green);
  // Across changes of clip, whenever a window could come and go.
  for (Colour colour : {Colour::Red, Colour::Green, Colour::Red}) {
    ASSERT_TRUE(centre_->Until(Shows(colour), 10s));
    const std::vector<TopLevel> windows = ViewableTopLevels();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].pid, player_->Pid());
  }
}

// From the first picture on, the window never goes black: each clip's last picture stays
// until the next clip's first one replaces it.
TEST_F(VideoOutputTest, NeverTurnsBlackOnceTheFirstPictureShows) {
  AddClip("a.avi", "green", 1);
  AddClip("b.avi", "red", 1);
  StartPlayingUntil(Colour::Green);
  centre_->Until(HasShownPictures(5), 15s);
  EXPECT_EQ(centre_->Seen(), (std::vector{Colour::Black, Colour::Green, Colour::Red, Colour::Green,
                                          Colour::Red, Colour::Green}))
      << "over " << centre_->Samples() << " samples";
}

TEST_F(VideoOutputTest, PictureFollowsTheWindowWhenItIsResized) {
  // Made larger: a picture that stayed at the old size would leave the new part black.
  constexpr int kWidth = 640;
  constexpr int kHeight = 320;
  AddClip("a.avi", "red", 2);
  StartPlayingUntil(Colour::Red);
  screen_->MoveResize(WaitForWindow().id, 0, 0, kWidth, kHeight);

  ExpectAllCome(*screen_, EdgePoints(kWidth, kHeight), Colour::Red);
  const TopLevel resized = WaitForWindow();
  EXPECT_EQ(resized.width, kWidth);
  EXPECT_EQ(resized.height, kHeight);
}

}  // namespace
}  // namespace e2e
