// Uncompressed AVI files on the screen: the right way up and in their colours.
#include <filesystem>

#include "e2e/player_fixture.h"
#include "e2e/quadrant_clips.h"

namespace e2e {
namespace {

class QuadrantClipTest : public PlayerTest, public testing::WithParamInterface<QuadrantClip> {};

// The clip's four quadrants each show their colour in the window's four quarters, and no
// report is written.
TEST_P(QuadrantClipTest, ShowsTheRightWayUpInItsColours) {
  testing_support::MakeDirs(MovieDir());
  GetParam().make(MoviePath("clip.avi"));
  StartPlayer();
  WaitForWindow();
  ExpectQuadrantsShow(*screen_, kWindowWidth, kWindowHeight);
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()));
}

// The formats a common encoder writes that failed before, and bitmap layouts it does not
// write: 16-bit RGB with masks and a 4-bit colour table, stored bottom up.
INSTANTIATE_TEST_SUITE_P(
    Uncompressed, QuadrantClipTest,
    testing::Values(EncodedRaw("bgr24"), EncodedRaw("bgra"), EncodedRaw("pal8"),
                    EncodedRaw("rgb555le"), EncodedRaw("yuv410p"), EncodedRaw("nv12"),
                    Dib("rgb565_bottom_up",
                        {.bit_count = 16, .masked = true, .masks = {0xF800, 0x07E0, 0x001F}}),
                    Dib("pal4_bottom_up", {.bit_count = 4})),
    ClipName);

}  // namespace
}  // namespace e2e
