// Every file's pictures reach the renderer already fitted to its window in the screen's
// format, whatever the file's codec, size and rate: the renderer is set up once and passes
// the pictures of every later file through as they come.
#include <gst/base/gstbasetransform.h>
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "media/gst/renderer_bin.h"

namespace media_test {
namespace {

using testing_support::ClipKind;

// The caps each picture stream brought to the renderer's input, in order.
class CapsLog {
 public:
  void Watch(GstPad* pad) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnEvent, this, nullptr);
  }
  std::vector<std::string> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  static GstPadProbeReturn OnEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const media::Owned<gchar> text(gst_caps_to_string(caps));
    auto& log = *static_cast<CapsLog*>(self);
    std::lock_guard lock(log.mutex_);
    log.seen_.emplace_back(text.get());
    return GST_PAD_PROBE_OK;
  }

  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
};

class WindowPictureTest : public GraphTest {
 protected:
  WindowPictureTest() : GraphTest(std::make_unique<media::GstGraphBackend>(media::MakeXRenderer)) {}

  // The X renderer in the graph, its input watched. Not docked, it opens a window of its own
  // for the first file's picture, at that picture's size, and draws every later file there.
  void WatchRenderer() {
    graph.SetActive(true);
    ASSERT_NE(media::DrawingElement(renderer.Element()), nullptr);
    const media::Owned<GstPad> input(gst_element_get_static_pad(renderer.Element(), "sink"));
    log.Watch(input.get());
  }

  CapsLog log;
};

TEST_F(WindowPictureTest, TheRendererTakesEveryLaterFilesPicturesAtItsWindowsSizeInOneFormat) {
  WatchRenderer();
  const testing_support::ClipSpec clips[] = {
      {ClipKind::MjpegPcm, "red", 0.3, 320, 240, 25},
      {ClipKind::Mpeg4, "green", 0.3, 640, 480, 30},
      {ClipKind::RawVideo, "blue", 0.3, 176, 144, 10},
      {ClipKind::MjpegPcm, "white", 0.3, 1280, 720, 24},
  };
  int played = 0;
  for (const testing_support::ClipSpec& spec : clips) {
    PlayFile(Clip("clip" + std::to_string(played) + ".avi", spec));
    ASSERT_TRUE(WaitForCompletions(++played));
  }
  EXPECT_TRUE(reported.empty());
  const std::vector<std::string> seen = log.Seen();
  ASSERT_GE(seen.size(), 2u);
  const std::set<std::string> later(seen.begin() + 1, seen.end());
  EXPECT_EQ(later.size(), 1u) << testing::PrintToString(seen);
  EXPECT_NE(seen.back().find("width=(int)320, height=(int)240"), std::string::npos) << seen.back();
}

// The renderer's own converter finds every later file's pictures as it would make them and
// hands them on untouched: no copy of each picture, no new set of picture buffers per file.
TEST_F(WindowPictureTest, TheRenderersConverterPassesEveryLaterFilesPicturesThrough) {
  WatchRenderer();
  PlayFile(Clip("first.avi", {ClipKind::MjpegPcm, "red", 0.3, 320, 240, 25}));
  ASSERT_TRUE(WaitForCompletions(1));
  PlayFile(Clip("second.avi", {ClipKind::Mpeg4, "green", 0.3, 640, 480, 30}));
  ASSERT_TRUE(WaitForCompletions(2));
  EXPECT_TRUE(reported.empty());
  const media::Owned<GstElement> scaler(
      gst_bin_get_by_name(GST_BIN(renderer.Element()), "Scaler"));
  ASSERT_NE(scaler, nullptr);
  EXPECT_TRUE(gst_base_transform_is_passthrough(GST_BASE_TRANSFORM(scaler.get())));
}

}  // namespace
}  // namespace media_test
