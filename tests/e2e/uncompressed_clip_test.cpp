// Pictures on the screen the right way up and in their colours: uncompressed AVI files, and
// pictures decoded at a reduced scale.
#include <filesystem>
#include <functional>

#include "e2e/player_fixture.h"
#include "support/raw_clips.h"

namespace e2e {
namespace {

using testing_support::DibSpec;

struct RawCase {
  const char* name;
  std::function<void(const std::string& path)> make;
};

std::ostream& operator<<(std::ostream& out, const RawCase& c) {
  return out << c.name;
}

RawCase Encoded(const char* format) {
  return {format, [format](const std::string& path) {
            testing_support::MakeEncodedRawClip(path, format, 320, 240);
          }};
}

RawCase Dib(const char* name, DibSpec spec) {
  return {name,
          [spec](const std::string& path) { testing_support::WriteDibClip(path, spec, 64, 48); }};
}

class UncompressedClipTest : public PlayerTest, public testing::WithParamInterface<RawCase> {};

// The clip's four quadrants each show their colour in the window's four quarters, and no
// report is written.
TEST_P(UncompressedClipTest, ShowsTheRightWayUpInItsColours) {
  testing_support::MakeDirs(MovieDir());
  GetParam().make(MoviePath("raw.avi"));
  StartPlayer();
  WaitForWindow();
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
    ColourWatch point(*screen_, quarter.x, quarter.y);
    EXPECT_TRUE(point.Until(Shows(quarter.colour), 10s))
        << quarter.where << " shows " << Classify(screen_->Pixel(quarter.x, quarter.y));
  }
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()));
}

// The formats a common encoder writes that failed before, and bitmap layouts it does not
// write: 16-bit RGB with masks and a 4-bit colour table, stored bottom up.
INSTANTIATE_TEST_SUITE_P(
    Formats, UncompressedClipTest,
    testing::Values(Encoded("bgr24"), Encoded("bgra"), Encoded("pal8"), Encoded("rgb555le"),
                    Encoded("yuv410p"), Encoded("nv12"),
                    Dib("rgb565_bottom_up",
                        {.bit_count = 16, .masked = true, .masks = {0xF800, 0x07E0, 0x001F}}),
                    Dib("pal4_bottom_up", {.bit_count = 4})),
    [](const testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

// Motion JPEG at 1280x720, decoded at half its size.
INSTANTIATE_TEST_SUITE_P(
    ReducedScale, UncompressedClipTest,
    testing::Values(RawCase{"mjpeg_1280x720",
                            [](const std::string& path) {
                              testing_support::MakeQuadrantClip(path, {"-c:v", "mjpeg"}, 1280, 720);
                            }}),
    [](const testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
