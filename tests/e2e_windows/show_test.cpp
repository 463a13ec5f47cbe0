// What the show looks like on the screen: the window, the order of the clips, and the request
// from another process to play the next one.
#include <algorithm>
#include <filesystem>

#include "e2e_windows/windows_player_fixture.h"

namespace e2e_windows {
namespace {

using ShowTest = WindowsPlayerTest;

// A point of the screen and the colour it must show while a green clip plays.
struct Point {
  int x;
  int y;
  bool inside;  // in the window: green; outside it: the desktop, never green
};

TEST_F(ShowTest, AFramelessWindowAtTheTopLeftIsFilledByTheClipToItsEdges) {
  AddClip("a.avi", "green", 10);
  StartPlayingUntil(Colour::Green);

  const TopLevel window = WaitForPlayerWindow();
  EXPECT_EQ(window.name, "QuorvelPlayer");
  EXPECT_EQ(window.x, 0);
  EXPECT_EQ(window.y, 0);
  EXPECT_TRUE(screen_->AsksForNoDecorations(window.id));
  // The 320x240 picture is stretched over the whole client area, and the client area is the
  // whole window: its corner pixels show the clip, the pixels right beside it do not.
  const int right = kWindowWidth - 1;
  const int bottom = kWindowHeight - 1;
  for (const Point& point : {Point{0, 0, true},
                             {right, 0, true},
                             {0, bottom, true},
                             {right, bottom, true},
                             {kWindowWidth, 0, false},
                             {kWindowWidth, bottom, false},
                             {0, kWindowHeight, false},
                             {right, kWindowHeight, false},
                             {kWindowWidth, kWindowHeight, false}}) {
    const Colour seen = e2e::Classify(screen_->Pixel(point.x, point.y));
    if (point.inside) {
      EXPECT_EQ(seen, Colour::Green) << "at (" << point.x << ", " << point.y << ")";
    } else {
      EXPECT_NE(seen, Colour::Green) << "at (" << point.x << ", " << point.y << ")";
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(MovieDir()));
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()));
}

// From the first picture on, the window never goes black: each clip's last picture stays
// until the next clip's first one replaces it, over a dozen changes.
TEST_F(ShowTest, NeverTurnsBlackAtAChange) {
  AddClip("a.avi", "green", 1);
  AddClip("b.avi", "red", 1);
  StartPlayingUntil(Colour::Green);
  centre_->Until(e2e::HasShownPictures(13), 60s);
  const std::vector<Colour>& seen = centre_->Seen();
  const auto first = std::find(seen.begin(), seen.end(), Colour::Green);
  EXPECT_GE(centre_->Pictures().size(), 13u);
  EXPECT_EQ(std::count(first, seen.end(), Colour::Black), 0)
      << "over " << centre_->Samples() << " samples";
}

TEST_F(ShowTest, PlaysTheClipsInNameOrderAndStartsAgainAfterTheLast) {
  // Written in another order than their names'; the folder's own listing (hashed on ext4,
  // newest first on tmpfs) does not give name order either. A clip not named .avi is no part
  // of the show.
  AddClip("b-green.avi", "green", 2);
  AddClip("c-blue.avi", "blue", 2);
  AddClip("a-red.avi", "red", 2);
  AddClip("0-white.mpg", "white", 2);
  StartPlayer();
  WaitForPlayerWindow();
  centre_->Until(e2e::HasShownPictures(4), 40s);
  EXPECT_EQ(centre_->Pictures(),
            (std::vector{Colour::Red, Colour::Green, Colour::Blue, Colour::Red}));
}

// The order of NTFS, which compares names upper-cased: "B" lies below "_", so b plays before
// _a (where Linux, lowering the letters, plays _a first), on any volume.
TEST_F(ShowTest, PlaysTheClipsInTheOrderOfNtfs) {
  AddClip("_a-red.avi", "red", 2);
  AddClip("b-green.avi", "green", 2);
  StartPlayer();
  WaitForPlayerWindow();
  centre_->Until(e2e::HasShownPictures(3), 40s);
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Green, Colour::Red, Colour::Green}));
}

TEST_F(ShowTest, Message1734FromAnotherProcessPlaysTheNextClipAtOnce) {
  AddClip("a.avi", "green", 30);
  AddClip("b.avi", "red", 30);
  StartPlayingUntil(Colour::Green);

  const HelperResult sent = RunSendMessage("after-show");
  ASSERT_EQ(sent.exit_code, 0) << "no player window to post to";
  const auto posted = std::chrono::steady_clock::now();
  ASSERT_TRUE(centre_->Until(e2e::Shows(Colour::Red), 10s)) << "the next clip did not start";
  // Half a second of waiting and the next file's start: far from the green clip's own end.
  const auto took = std::chrono::steady_clock::now() - posted;
  EXPECT_LT(took, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                      << " ms";
  EXPECT_TRUE(player_->IsRunning());
}

}  // namespace
}  // namespace e2e_windows
