// Uncompressed AVI files on the screen of the Windows program: the right way up and in their
// colours.
#include <filesystem>
#include <functional>

#include "e2e_windows/windows_player_fixture.h"
#include "support/raw_clips.h"

namespace e2e_windows {
namespace {

using testing_support::DibSpec;

struct RawCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};

RawCase Encoded(const char* format) {
  return {format, [format](const std::string& path) {
            testing_support::MakeEncodedRawClip(path, format, 320, 240);
          }};
}

RawCase Dib(const char* name, DibSpec spec) {
  return {name,
          [spec](const std::string& path) { testing_support::WriteDibClip(path, spec, 64, 48); }};
}

class UncompressedClipTest : public WindowsPlayerTest,
                             public testing::WithParamInterface<RawCase> {};

TEST_P(UncompressedClipTest, ShowsTheRightWayUpInItsColours) {
  testing_support::MakeDirs(MovieDir());
  GetParam().make(MoviePath("raw.avi"));
  StartPlayer();
  WaitForPlayerWindow();
  const struct {
    const char* where;
    int x;
    int y;
    Colour colour;
  } quarters[] = {{"top left", kWindowWidth / 8, kWindowHeight / 8, Colour::Red},
                  {"top right", kWindowWidth * 7 / 8, kWindowHeight / 8, Colour::Green},
                  {"bottom left", kWindowWidth / 8, kWindowHeight * 7 / 8, Colour::Blue},
                  {"bottom right", kWindowWidth * 7 / 8, kWindowHeight * 7 / 8, Colour::White}};
  for (const auto& quarter : quarters) {
    e2e::ColourWatch point(*screen_, quarter.x, quarter.y);
    EXPECT_TRUE(point.Until(e2e::Shows(quarter.colour), 10s))
        << quarter.where << " shows " << e2e::Classify(screen_->Pixel(quarter.x, quarter.y));
  }
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()));
}

// The formats that Wine's DirectShow renders. It demuxes AVI files with GStreamer's demuxer
// and inherits its gaps: 8- and 16-bit RGB, masked RGB and the YUV FourCCs other than I420
// and YUY2 fail to render under Wine (a report each), and are left to the Linux tests.
INSTANTIATE_TEST_SUITE_P(Formats, UncompressedClipTest,
                         testing::Values(Encoded("bgr24"), Encoded("bgra"), Encoded("yuv420p"),
                                         Encoded("yuyv422"),
                                         Dib("rgb24_bottom_up", {.bit_count = 24})),
                         [](const testing::TestParamInfo<RawCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e_windows
