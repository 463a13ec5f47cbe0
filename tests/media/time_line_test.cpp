// A file run right after the end of the file before goes on on that file's time: its pictures
// fall on the frame slots after the last picture of the file before, whatever the change took.
// A file run later starts its time afresh as it runs: none of its pictures is due before then.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "graph_fixture.h"

namespace media_test {
namespace {

using namespace std::chrono_literals;
using testing_support::ClipKind;

constexpr GstClockTime kFrame = GST_SECOND / 25;

GstClockTime ClockNow() {
  GstClock* clock = gst_system_clock_obtain();
  const GstClockTime now = gst_clock_get_time(clock);
  gst_object_unref(clock);
  return now;
}

// The pictures that reach the renderer: for each, the file it belongs to (counted by the
// streams that start), its running time and the renderer's base time as it arrived.
struct Picture {
  int file;
  GstClockTime running;
  GstClockTime base;
};

// Watches the renderer's input for as long as it exists.
class PictureLog {
 public:
  explicit PictureLog(GstElement* renderer)
      : input_(gst_element_get_static_pad(renderer, "sink")),
        probe_(gst_pad_add_probe(input_.get(),
                                 static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                              GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                                 &OnData, this, nullptr)) {}
  ~PictureLog() { gst_pad_remove_probe(input_.get(), probe_); }
  PictureLog(const PictureLog&) = delete;
  PictureLog& operator=(const PictureLog&) = delete;
  std::vector<Picture> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  static GstPadProbeReturn OnData(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
    auto& log = *static_cast<PictureLog*>(self);
    std::lock_guard lock(log.mutex_);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
      if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START) ++log.file_;
      return GST_PAD_PROBE_OK;
    }
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (event == nullptr) return GST_PAD_PROBE_OK;
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    const GstClockTime running = gst_segment_to_running_time(
        segment, GST_FORMAT_TIME, GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info)));
    gst_event_unref(event);
    log.seen_.push_back({log.file_, running, gst_element_get_base_time(GST_PAD_PARENT(pad))});
    return GST_PAD_PROBE_OK;
  }

  const media::Owned<GstPad> input_;
  const gulong probe_;
  mutable std::mutex mutex_;
  int file_ = 0;
  std::vector<Picture> seen_;
};

// Two files in turn, the second prepared while the first plays, as the player plays them.
struct Change {
  GstClockTime run = GST_CLOCK_TIME_NONE;         // the clock's time as the second file ran
  GstClockTime first_last = GST_CLOCK_TIME_NONE;  // when the first file's last picture was due
  GstClockTime second_second = GST_CLOCK_TIME_NONE;  // when the second file's second was due
};

class TimeLineTest : public GraphTest {
 protected:
  TimeLineTest() { graph.SetActive(true); }

  // Plays two clips of 10 pictures of 40 ms; the second is run `change` after the first ended.
  // A picture is due at the base time its file ran with (the base time its last picture
  // arrived with) plus its running time.
  Change ChangeAfter(std::chrono::milliseconds change) {
    const std::string first = Clip("first.avi", {ClipKind::Mpeg4, "red", 0.4});
    const std::string second = Clip("second.avi", {ClipKind::Mpeg4, "green", 0.4});
    const PictureLog log(renderer.Element());
    Change seen;
    graph.OnGraphComplete = [&](media::TFilterGraph&, media::HRESULT) {
      if (++completions != 1) return;
      std::this_thread::sleep_for(change);  // a change that takes this long
      graph.ClearGraph();
      graph.RenderFile(second);
      graph.SetVolume(0);
      seen.run = ClockNow();
      graph.Play();
    };
    PlayFile(first);
    graph.PrepareFile(second);
    EXPECT_TRUE(WaitForCompletions(2));
    EXPECT_TRUE(reported.empty());
    std::vector<Picture> files[2];
    for (const Picture& picture : log.Seen()) {
      if (picture.file == 1 || picture.file == 2) files[picture.file - 1].push_back(picture);
    }
    EXPECT_EQ(files[0].size(), 10u);
    EXPECT_EQ(files[1].size(), 10u);
    if (files[0].empty() || files[1].size() < 2) return seen;
    seen.first_last = files[0].back().base + files[0].back().running;
    seen.second_second = files[1].back().base + files[1][1].running;
    return seen;
  }
};

// A change of 10 ms, well within the bound and longer than a change takes: the file before's
// time would put the second file's second picture 10 ms and more off its slot.
TEST_F(TimeLineTest, AFileRunRightAfterTheEndGoesOnOnTheTimeOfTheFileBefore) {
  const Change change = ChangeAfter(10ms);
  const GstClockTimeDiff off = GST_CLOCK_DIFF(change.first_last + 2 * kFrame, change.second_second);
  EXPECT_LE(std::abs(off), static_cast<GstClockTimeDiff>(3 * GST_MSECOND))
      << "off its frame slot by " << static_cast<double>(off) / GST_MSECOND << " ms";
}

TEST_F(TimeLineTest, AFileRunLaterStartsItsTimeAfreshAsItRuns) {
  const Change change = ChangeAfter(60ms);
  EXPECT_GE(change.second_second, change.run + kFrame);
}

}  // namespace
}  // namespace media_test
