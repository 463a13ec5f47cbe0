// How far a decoder that can decode at a reduced scale shrinks each picture.
#include "media/gst/decode_scale.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "support/raw_clips.h"

namespace media_test {
namespace {

constexpr int kWindowWidth = 490;
constexpr int kWindowHeight = 243;

// The chosen scale covers the window in both directions, and the next smaller one would not.
TEST(CoveringScale, IsTheSmallestThatStillCoversTheWindow) {
  const struct {
    int width;
    int height;
    int scale;
  } cases[] = {
      {320, 240, 0},    // smaller than the window: in full
      {490, 243, 0},    // the window's own size
      {977, 486, 0},    // a half would be 489 wide
      {979, 485, 1},    // a half, rounded up as the decoders round, is exactly the window
      {960, 480, 0},    // a half is 480x240, too low
      {1280, 720, 1},   // 640x360
      {1920, 1080, 1},  // 960x540; a quarter (480x270) is too narrow
      {1960, 972, 2},   // a quarter is exactly the window
      {3840, 2160, 2},  // a quarter at most: 960x540
      {4000, 300, 0},   // wide and low: the height decides
      {600, 2000, 0},   // narrow and high: the width decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const int scale = media::CoveringScale(c.width, c.height, kWindowWidth, kWindowHeight, 2);
    EXPECT_EQ(scale, c.scale);
    const auto covers = [&](int s) {
      return ((c.width + (1 << s) - 1) >> s) >= kWindowWidth &&
             ((c.height + (1 << s) - 1) >> s) >= kWindowHeight;
    };
    EXPECT_TRUE(scale == 0 || covers(scale));
    EXPECT_TRUE(scale == 2 || !covers(scale + 1));
  }
}

using DecodeScaleTest = GraphTest;

// What reaches the renderer: Motion JPEG at 1280x720 decoded at half its size, in the colours
// of its full size; smaller pictures, and MPEG-4 at any size, in full.
TEST_F(DecodeScaleTest, TheRendererGetsThePictureAtTheCoveringScale) {
  const struct {
    const char* codec;
    int width;
    int height;
    int decoded_width;
    int decoded_height;
  } cases[] = {{"mjpeg", 1280, 720, 640, 360},
               {"mjpeg", 1960, 972, 490, 243},
               {"mjpeg", 960, 480, 960, 480},
               {"mjpeg", 320, 240, 320, 240},
               {"mpeg4", 1280, 720, 1280, 720}};
  graph.SetActive(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const std::string path = dir / "clip.avi";
    testing_support::MakeQuadrantClip(path, {"-c:v", c.codec}, c.width, c.height);
    graph.ClearGraph();
    graph.RenderFile(path);
    GstSample* sample = nullptr;
    g_object_get(renderer.Element(), "last-sample", &sample, nullptr);
    ASSERT_NE(sample, nullptr);
    const GstStructure* picture = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    int width = 0;
    int height = 0;
    gst_structure_get_int(picture, "width", &width);
    gst_structure_get_int(picture, "height", &height);
    EXPECT_EQ(width, c.decoded_width);
    EXPECT_EQ(height, c.decoded_height);
    // Named, never left to the default for the reduced size.
    if (width != c.width) {
      EXPECT_NE(gst_structure_get_string(picture, "colorimetry"), nullptr);
    }
    gst_sample_unref(sample);
  }
}

}  // namespace
}  // namespace media_test
