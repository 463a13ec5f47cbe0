// A file's end is told a little before its last picture ends, and a file run right after goes
// on on that file's time: its pictures fall on the frame slots after the last picture of the
// file before, whatever the change took. A file run later starts its time afresh as it runs:
// none of its pictures is due before then.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "graph_fixture.h"
#include "media/gst/time_line.h"
#include "support/wait.h"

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
  GstClockTime told = GST_CLOCK_TIME_NONE;  // the clock's time as the first file's end was told
  GstClockTime run = GST_CLOCK_TIME_NONE;   // the clock's time as the second file ran
  GstClockTime first_end = GST_CLOCK_TIME_NONE;      // when the first file's last picture ended
  GstClockTime second_first = GST_CLOCK_TIME_NONE;   // when the second file's first was due
  GstClockTime second_second = GST_CLOCK_TIME_NONE;  // when the second file's second was due
};

class TimeLineTest : public GraphTest {
 protected:
  explicit TimeLineTest(std::chrono::milliseconds end_lead = media::GstGraphBackend::kEndLead)
      : GraphTest(std::make_unique<media::GstGraphBackend>(
            media::MakeNullRenderer, media::GstGraphBackend::kStallLimit, framework::CloseRequested,
            media::GstGraphBackend::kPrerollTimeout, end_lead)) {
    graph.SetActive(true);
  }

  // Plays two clips of 10 pictures; the second is run `change` after the first's end was
  // told. A picture is due at the base time its file ran with (the base time its last picture
  // arrived with) plus its running time.
  Change ChangeAfter(std::chrono::milliseconds change, int rate = 25) {
    const double seconds = 10.0 / rate;
    const std::string first = Clip("first.avi", {ClipKind::Mpeg4, "red", seconds, 320, 240, rate});
    const std::string second =
        Clip("second.avi", {ClipKind::Mpeg4, "green", seconds, 320, 240, rate});
    const PictureLog log(renderer.Element());
    Change seen;
    graph.OnGraphComplete = [&](media::TFilterGraph&, media::HRESULT) {
      if (++completions != 1) return;
      seen.told = ClockNow();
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
    seen.first_end = files[0].back().base + files[0].back().running + GST_SECOND / rate;
    seen.second_first = files[1].back().base + files[1][0].running;
    seen.second_second = files[1].back().base + files[1][1].running;
    return seen;
  }
};

GstClockTimeDiff Off(GstClockTime slot, GstClockTime due) {
  return GST_CLOCK_DIFF(slot, due);
}

double Ms(GstClockTimeDiff time) {
  return static_cast<double>(time) / GST_MSECOND;
}

// A change of 10 ms, longer than a change takes: the second file's pictures still fall on the
// frame slots after the first file's last picture.
TEST_F(TimeLineTest, AFileRunRightAfterTheEndGoesOnOnTheTimeOfTheFileBefore) {
  const Change change = ChangeAfter(10ms);
  const GstClockTimeDiff off = Off(change.first_end + kFrame, change.second_second);
  EXPECT_LE(std::abs(off), static_cast<GstClockTimeDiff>(3 * GST_MSECOND))
      << "off its frame slot by " << Ms(off) << " ms";
}

TEST_F(TimeLineTest, AFileRunLaterStartsItsTimeAfreshAsItRuns) {
  const Change change = ChangeAfter(60ms);
  EXPECT_GE(change.second_second, change.run + kFrame);
}

// When a file runs against the end of the file before (lead 10 ms): whether it goes on on that
// end's time, or starts afresh as it runs.
TEST(TimeLineRuleTest, GoesOnOnlyForARunWithinTheLeadBeforeTheEndOrTheAllowanceAfterIt) {
  gst_init(nullptr, nullptr);
  const struct {
    GstClockTimeDiff end_from_run;
    bool goes_on;
  } cases[] = {
      {0, true},
      {9 * GST_MSECOND, true},     // told within the lead, run at once
      {25 * GST_MSECOND, true},    // within the lead and the allowance
      {-15 * GST_MSECOND, true},   // run late, within the allowance
      {-25 * GST_MSECOND, false},  // run too late: its first pictures would be dropped
      {45 * GST_MSECOND, false},   // run long before the end
      {3600 * GST_SECOND, false},  // an end an hour away
  };
  for (const auto& c : cases) {
    const media::Owned<GstElement> pipeline = media::Sink(gst_pipeline_new(nullptr));
    const media::Owned<GstClock> clock(gst_system_clock_obtain());
    gst_element_set_clock(pipeline.get(), clock.get());  // as it has once it runs
    gst_element_set_start_time(pipeline.get(), 0);
    media::GstTimeLine line(10ms);
    line.EndsAt(ClockNow() + c.end_from_run);
    line.Starting(pipeline.get());
    EXPECT_EQ(gst_element_get_start_time(pipeline.get()) == GST_CLOCK_TIME_NONE, c.goes_on)
        << "end " << Ms(c.end_from_run) << " ms after the run";
  }
}

// Pictures of 200 ms and a lead of 100 ms: the first file's end is told within the lead before
// its last picture ends, and the second file, run then, has its first picture due as that
// picture ends, in the slot right after it.
class EndLeadTest : public TimeLineTest {
 protected:
  static constexpr auto kLead = 100ms;
  EndLeadTest() : TimeLineTest(kLead) {}
};

TEST_F(EndLeadTest, TheEndIsToldWithinTheLeadBeforeTheLastPictureEndsAndTheNextFileTakesItsSlot) {
  const Change change = ChangeAfter(0ms, 5);
  ASSERT_TRUE(GST_CLOCK_TIME_IS_VALID(change.first_end));
  const GstClockTimeDiff told = Off(change.first_end, change.told);
  EXPECT_GE(told, -static_cast<GstClockTimeDiff>((kLead + 3ms) / 1ns)) << Ms(told) << " ms";
  EXPECT_LT(change.run, change.first_end)
      << "run " << Ms(Off(change.first_end, change.run)) << " ms after the last picture's end";
  const GstClockTimeDiff off = Off(change.first_end, change.second_first);
  EXPECT_LE(std::abs(off), static_cast<GstClockTimeDiff>(GST_MSECOND))
      << "off its frame slot by " << Ms(off) << " ms";
}

// A file whose end is told ahead, while the player takes no turn: the pipeline's own end, when
// it comes, is not told a second time (the player would take a second turn for it).
TEST_F(TimeLineTest, AFilesEndIsToldOnce) {
  PlayFile(Clip("clip.avi", {ClipKind::MjpegPcm, "red", 0.4}));
  ASSERT_TRUE(WaitForCompletions(1));
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] {
        const media::PlayProgress progress = Backend().Progress();
        return progress.running && *progress.running >= 800ms;
      },
      10000));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(std::count(renderer.events.begin(), renderer.events.end(), media::EC_COMPLETE), 1);
}

}  // namespace
}  // namespace media_test
