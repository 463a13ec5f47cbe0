// The renderer draws a picture at its time, never as it arrives: the next file's first picture
// arrives, and the file prerolls on it, while the file before's last picture still has its
// time to show.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "graph_fixture.h"
#include "media/gst/renderer_bin.h"
#include "support/draw_log.h"

namespace media_test {
namespace {

using testing_support::ClipKind;

class DrawnAtItsTimeTest : public GraphTest {
 protected:
  DrawnAtItsTimeTest() : GraphTest(std::make_unique<media::GstGraphBackend>(media::MakeXRenderer)) {
    graph.SetActive(true);
  }

  int GreenDrawn() const {
    std::lock_guard lock(mutex_);
    return green_drawn_;
  }

  // Counts the green pictures the X renderer draws.
  void CountGreen(GstVideoSink* sink, GstBuffer* buffer) {
    const auto rgb = testing_support::CentreRgb(sink, buffer);
    if (!rgb || (*rgb)[0] > 90 || (*rgb)[1] < 160 || (*rgb)[2] > 90) return;
    std::lock_guard lock(mutex_);
    ++green_drawn_;
  }

 private:
  mutable std::mutex mutex_;
  int green_drawn_ = 0;
};

TEST_F(DrawnAtItsTimeTest, TheNextFilesFirstPictureIsDrawnOnlyOnceItRuns) {
  GstElement* drawing = media::DrawingElement(renderer.Element());
  ASSERT_NE(drawing, nullptr);
  const testing_support::DrawLog draws(drawing, [this](GstVideoSink* sink, GstBuffer* buffer,
                                                       GstClockTime) { CountGreen(sink, buffer); });
  const std::string first = Clip("first.avi", {ClipKind::MjpegPcm, "red", 0.4});
  const std::string second = Clip("second.avi", {ClipKind::MjpegPcm, "green", 0.4});
  int drawn_before_run = -1;
  graph.OnGraphComplete = [&](media::TFilterGraph&, media::HRESULT) {
    if (++completions != 1) return;
    graph.ClearGraph();
    graph.RenderFile(second);  // prerolled on its first picture
    graph.SetVolume(0);
    drawn_before_run = GreenDrawn();
    graph.Play();
  };
  PlayFile(first);
  ASSERT_TRUE(WaitForCompletions(2));
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(drawn_before_run, 0);
  EXPECT_EQ(GreenDrawn(), 10);
}

}  // namespace
}  // namespace media_test
