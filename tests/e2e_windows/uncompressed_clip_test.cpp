// Uncompressed AVI files on the screen of the Windows program: the right way up and in their
// colours.
#include <filesystem>

#include "e2e/quadrant_clips.h"
#include "e2e_windows/windows_player_fixture.h"

namespace e2e_windows {
namespace {

using e2e::Dib;
using e2e::EncodedRaw;
using e2e::QuadrantClip;

class UncompressedClipTest : public WindowsPlayerTest,
                             public testing::WithParamInterface<QuadrantClip> {};

TEST_P(UncompressedClipTest, ShowsTheRightWayUpInItsColours) {
  testing_support::MakeDirs(MovieDir());
  GetParam().make(MoviePath("raw.avi"));
  StartPlayer();
  WaitForPlayerWindow();
  e2e::ExpectQuadrantsShow(*screen_, kWindowWidth, kWindowHeight);
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()));
}

// The formats that Wine's DirectShow renders. It demuxes AVI files with GStreamer's demuxer
// and inherits its gaps: 8- and 16-bit RGB, masked RGB and the YUV FourCCs other than I420
// and YUY2 fail to render under Wine (a report each), and are left to the Linux tests.
INSTANTIATE_TEST_SUITE_P(Formats, UncompressedClipTest,
                         testing::Values(EncodedRaw("bgr24"), EncodedRaw("bgra"),
                                         EncodedRaw("yuv420p"), EncodedRaw("yuyv422"),
                                         Dib("rgb24_bottom_up", {.bit_count = 24})),
                         e2e::ClipName);

}  // namespace
}  // namespace e2e_windows
