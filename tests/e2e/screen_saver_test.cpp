// The X screen saver (and DPMS, which counts the same idle time) against the show: it never
// hides a clip that plays, however long no one touches the display, and may start while the
// player has nothing to play.
#include <optional>

#include "e2e/player_fixture.h"
#include "framework/x_screen_saver.h"

namespace e2e {
namespace {

// The saver starts after three idle seconds.
constexpr auto kSaverTimeout = 3s;

class PlayerScreenSaverTest : public PlayerTest {
 protected:
  // Counted from now: the player's start is not in it.
  void ShortenTheSaverTimeout() { saver_.emplace(kSaverTimeout); }

  std::optional<testing_support::ShortScreenSaver> saver_;
};

TEST_F(PlayerScreenSaverTest, StaysOffWhileClipsPlay) {
  // One second each: the hold lasts over many changes from one file to the next.
  AddClip("a.avi", "blue", 1);
  AddClip("b.avi", "green", 1);
  StartPlayingUntil(Colour::Blue);
  ShortenTheSaverTimeout();
  EXPECT_FALSE(saver_->ComesOnWithin(4 * kSaverTimeout));
}

TEST_F(PlayerScreenSaverTest, ComesOnWhileTheMovieFolderIsEmpty) {
  StartPlayer();
  WaitForWindow();
  ShortenTheSaverTimeout();
  EXPECT_TRUE(saver_->ComesOnWithin(kStartBound));
}

}  // namespace
}  // namespace e2e
