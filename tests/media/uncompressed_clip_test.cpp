// Uncompressed AVI files through the real graph: every picture format such files carry shows
// the right way up and in its colours.
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "graph_fixture.h"
#include "support/raw_clips.h"
#include "support/wait.h"

namespace media_test {
namespace {

using testing_support::DibSpec;
using testing_support::Rgb8;

// A picture as RGB, three bytes a pixel, rows unpadded.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<guint8> pixels;
};

// The first picture the renderer was given, as RGB of its own size; empty when it has none
// or it cannot be converted.
std::optional<Picture> FirstPicture(GstElement* renderer) {
  GstSample* sample = nullptr;
  g_object_get(renderer, "last-sample", &sample, nullptr);
  if (sample == nullptr) return std::nullopt;
  Picture picture;
  const GstStructure* given = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
  gst_structure_get_int(given, "width", &picture.width);
  gst_structure_get_int(given, "height", &picture.height);
  GstCaps* rgb = gst_caps_new_simple(
      "video/x-raw", "format", G_TYPE_STRING, "RGB", "width", G_TYPE_INT, picture.width, "height",
      G_TYPE_INT, picture.height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
  GstSample* converted = gst_video_convert_sample(sample, rgb, 5 * GST_SECOND, nullptr);
  gst_caps_unref(rgb);
  gst_sample_unref(sample);
  if (converted == nullptr) return std::nullopt;
  GstVideoInfo info;
  gst_video_info_from_caps(&info, gst_sample_get_caps(converted));
  GstVideoFrame frame;
  if (gst_video_frame_map(&frame, &info, gst_sample_get_buffer(converted), GST_MAP_READ)) {
    const auto* data = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < picture.height; ++y) {
      picture.pixels.insert(picture.pixels.end(), data + y * stride,
                            data + y * stride + picture.width * 3);
    }
    gst_video_frame_unmap(&frame);
  }
  gst_sample_unref(converted);
  return picture;
}

// The colour at (x, y) in eighths of the picture's width and height.
Rgb8 At(const Picture& picture, int x_eighths, int y_eighths) {
  const int x = picture.width * x_eighths / 8;
  const int y = picture.height * y_eighths / 8;
  const guint8* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// Each channel within a margin that 8-bit colour tables, 15-bit RGB and YUV leave.
bool Near(Rgb8 seen, Rgb8 expected) {
  constexpr int kMargin = 24;
  return std::abs(seen.r - expected.r) <= kMargin && std::abs(seen.g - expected.g) <= kMargin &&
         std::abs(seen.b - expected.b) <= kMargin;
}

std::string Text(Rgb8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The quadrants' colours at points well inside each, away from where sampling blurs them.
void ExpectQuadrants(const Picture& picture, Rgb8 top_left, Rgb8 top_right, Rgb8 bottom_left,
                     Rgb8 bottom_right) {
  const struct {
    const char* where;
    int x;
    int y;
    Rgb8 expected;
  } points[] = {{"top left", 1, 1, top_left},
                {"top right", 7, 1, top_right},
                {"bottom left", 1, 7, bottom_left},
                {"bottom right", 7, 7, bottom_right}};
  for (const auto& point : points) {
    const Rgb8 seen = At(picture, point.x, point.y);
    EXPECT_TRUE(Near(seen, point.expected))
        << point.where << ": " << Text(seen) << ", expected " << Text(point.expected);
  }
}

using namespace testing_support;

class UncompressedClipTest : public GraphTest {
 protected:
  // Renders `path` and returns its first picture; fails the test when there is none.
  std::optional<Picture> Rendered(const std::string& path) {
    graph.ClearGraph();
    try {
      graph.RenderFile(path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not rendered: " << e.what();
      return std::nullopt;
    }
    std::optional<Picture> picture = FirstPicture(renderer.Element());
    if (!picture) ADD_FAILURE() << "no picture that converts";
    return picture;
  }
};

// Grey levels of the quadrant colours (BT.601 luma), for the grey format.
constexpr Rgb8 kGreyRed{76, 76, 76};
constexpr Rgb8 kGreyGreen{150, 150, 150};
constexpr Rgb8 kGreyBlue{29, 29, 29};

// As a common encoder writes them: RGB stored top down, colour tables of 256 entries, and
// the planar and packed YUV formats under their FourCCs; at a usual size, and at one whose
// rows are no multiple of four bytes.
TEST_F(UncompressedClipTest, EveryRawFormatOfAnEncoderShowsTheRightWayUpInItsColours) {
  const struct {
    const char* format;
    bool grey;
  } cases[] = {{"bgr24", false},   {"bgra", false},    {"pal8", false},    {"rgb555le", false},
               {"yuv410p", false}, {"yuv411p", false}, {"yuv420p", false}, {"yuv422p", false},
               {"nv12", false},    {"nv21", false},    {"yuyv422", false}, {"uyvy422", false},
               {"yvyu422", false}, {"rgba", false},    {"gray", true}};
  graph.SetActive(true);
  for (const auto& c : cases) {
    for (auto [width, height] : {std::pair{320, 240}, std::pair{122, 46}}) {
      SCOPED_TRACE(std::string(c.format) + " " + std::to_string(width) + "x" +
                   std::to_string(height));
      const std::string path = dir / (std::string(c.format) + std::to_string(width) + ".avi");
      MakeEncodedRawClip(path, c.format, width, height);
      const auto picture = Rendered(path);
      if (!picture) continue;
      if (c.grey) {
        ExpectQuadrants(*picture, kGreyRed, kGreyGreen, kGreyBlue, kBottomRight);
      } else {
        ExpectQuadrants(*picture, kTopLeft, kTopRight, kBottomLeft, kBottomRight);
      }
    }
  }
}

// RGB rows in every depth and layout the bitmap format has, stored bottom up (as most
// writers store them) and top down.
TEST_F(UncompressedClipTest, EveryRgbLayoutShowsTheRightWayUpInItsColours) {
  constexpr std::array<std::uint32_t, 3> k555{0x7C00, 0x03E0, 0x001F};
  constexpr std::array<std::uint32_t, 3> k565{0xF800, 0x07E0, 0x001F};
  constexpr std::array<std::uint32_t, 3> k888{0xFF0000, 0x00FF00, 0x0000FF};
  const struct {
    const char* name;
    DibSpec spec;
  } cases[] = {
      {"1 bit", {.bit_count = 1}},
      {"4 bits", {.bit_count = 4}},
      {"4 bits, 4 colours", {.bit_count = 4, .colours = 4}},
      {"8 bits", {.bit_count = 8}},
      {"8 bits, 4 colours", {.bit_count = 8, .colours = 4}},
      {"16 bits", {.bit_count = 16}},
      {"24 bits", {.bit_count = 24}},
      {"32 bits", {.bit_count = 32}},
      {"16 bits, masks 555", {.bit_count = 16, .masked = true, .masks = k555}},
      {"16 bits, masks 565", {.bit_count = 16, .masked = true, .masks = k565}},
      {"32 bits, masks 888", {.bit_count = 32, .masked = true, .masks = k888}},
  };
  graph.SetActive(true);
  for (const auto& c : cases) {
    for (bool bottom_up : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (bottom_up ? ", bottom up" : ", top down"));
      DibSpec spec = c.spec;
      spec.bottom_up = bottom_up;
      const std::string path = dir / "dib.avi";
      WriteDibClip(path, spec, 62, 46);
      const auto picture = Rendered(path);
      if (!picture) continue;
      if (spec.bit_count == 1) {
        constexpr Rgb8 kBlack{0, 0, 0};
        ExpectQuadrants(*picture, kBlack, kBottomRight, kBlack, kBottomRight);
      } else {
        ExpectQuadrants(*picture, kTopLeft, kTopRight, kBottomLeft, kBottomRight);
      }
    }
  }
}

// Sets the width the file's bitmap header gives to `width`.
void SetHeaderWidth(const std::string& path, std::int32_t width) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t format = content.find("strf");
  ASSERT_NE(format, std::string::npos);
  file.seekp(static_cast<std::streamoff>(format + 12));
  file.write(reinterpret_cast<const char*>(&width), sizeof width);
}

// A header that gives no sound picture is refused as any file that cannot be rendered; one
// that claims more than its pictures hold plays on to its end without reading past them.
TEST_F(UncompressedClipTest, DamagedHeadersAreRefusedOrPlayedWithoutHarm) {
  graph.SetActive(true);
  for (int bits : {4, 16}) {
    SCOPED_TRACE(bits);
    const std::string path = dir / "damaged.avi";
    WriteDibClip(path, {.bit_count = bits}, 64, 48);
    SetHeaderWidth(path, 0);
    graph.ClearGraph();
    EXPECT_THROW(graph.RenderFile(path), media::EDirectShowException);

    WriteDibClip(path, {.bit_count = bits}, 64, 48);
    SetHeaderWidth(path, 4096);
    const int ended = completions + errors;
    try {
      PlayFile(path);
      EXPECT_TRUE(testing_support::WaitUntil([&] { return completions + errors > ended; }, 20000));
    } catch (const media::EDirectShowException&) {
      // Refused is as good as played.
    }
  }
}

}  // namespace
}  // namespace media_test
