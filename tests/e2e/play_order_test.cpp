// Which clip plays when: folder order, files that went away, the request to play the next.
#include <signal.h>

#include <filesystem>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

using PlayOrderTest = PlayerTest;

TEST_F(PlayOrderTest, PlaysTheClipsInCaseInsensitiveNameOrderAndStartsAgain) {
  // Made out of order on disk; upper and lower case mixed; a clip not named .avi is no part
  // of the show.
  AddClip("red.avi", "red", 2);
  AddClip("Blue.avi", "blue", 2);
  AddClip("green.AVI", "green", 2);
  AddClip("a-white.mkv", "white", 2);
  StartPlayer();
  WaitForWindow();
  centre_->Until(HasShownPictures(4), 30s);
  EXPECT_EQ(centre_->Pictures(),
            (std::vector{Colour::Blue, Colour::Green, Colour::Red, Colour::Blue}));
}

TEST_F(PlayOrderTest, SkipsAClipDeletedBeforeItsTurn) {
  AddClip("a.avi", "blue", 2);
  AddClip("b.avi", "green", 2);
  AddClip("c.avi", "red", 2);
  StartPlayingUntil(Colour::Blue);
  std::filesystem::remove(MoviePath("b.avi"));
  centre_->Until(HasShownPictures(3), 30s);
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Blue, Colour::Red, Colour::Blue}));
}

TEST_F(PlayOrderTest, Sigusr1StartsTheNextClipWithoutWaitingForTheEnd) {
  AddClip("a.avi", "green", 5);
  AddClip("b.avi", "red", 5);
  StartPlayingUntil(Colour::Green);
  const auto sent = std::chrono::steady_clock::now();
  player_->Signal(SIGUSR1);
  ASSERT_TRUE(centre_->Until(Shows(Colour::Red), 10s));
  const auto took = std::chrono::steady_clock::now() - sent;
  // Half a second of waiting, then the next clip; the first would have run on for 5 s.
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 2500ms) << "the next clip came after "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                          << " ms";
  EXPECT_TRUE(player_->IsRunning());
}

}  // namespace
}  // namespace e2e
