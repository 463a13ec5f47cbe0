// The stall guard: a running file that stops delivering, with neither an end nor an error,
// must not hold the show for good; a file whose pictures merely stand long must play.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "graph_fixture.h"
#include "support/clips.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace media_test {
namespace {

constexpr std::chrono::seconds kStallLimit{1};

GstPadProbeReturn HoldEverything(GstPad*, GstPadProbeInfo*, gpointer) {
  return GST_PAD_PROBE_OK;
}

// Holds every streaming thread that reads through it until Release(), as a read from a mount
// that stopped answering holds its thread; kLongest at most, so that a graph that waits for
// such a thread is not held for good.
class Hang {
 public:
  static constexpr std::chrono::seconds kLongest{15};

  static GstPadProbeReturn OnRead(GstPad*, GstPadProbeInfo*, gpointer self) {
    auto* hang = static_cast<Hang*>(self);
    std::unique_lock lock(hang->mutex_);
    hang->released_changed_.wait_for(lock, kLongest, [hang] { return hang->released_; });
    return GST_PAD_PROBE_OK;
  }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    released_changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_changed_;
  bool released_ = false;
};

// Makes every later read of the sources in `pipeline` go through `hang`.
void HangReads(GstElement* pipeline, Hang& hang) {
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    auto* element = GST_ELEMENT(g_value_get_object(&item));
    if (!GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SOURCE)) {
      GstPad* output = gst_element_get_static_pad(element, "src");
      gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, &Hang::OnRead, &hang, nullptr);
      gst_object_unref(output);
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(elements);
}

// The graph with a stall limit of a second, its two events counted.
class StalledFileTest : public testing::Test {
 protected:
  StalledFileTest() {
    graph.OnGraphErrorStillPlaying = [this](media::TFilterGraph&, media::HRESULT result) {
      ++errors;
      code = result;
    };
    graph.OnGraphComplete = [this](media::TFilterGraph&, media::HRESULT) { ++completions; };
    graph.SetActive(true);
  }
  ~StalledFileTest() override {
    graph.ClearGraph();
    graph.SetActive(false);
  }

  void Render(const std::string& path) {
    graph.ClearGraph();
    graph.RenderFile(path);
    graph.SetVolume(0);
  }
  GstElement* Pipeline() {
    return static_cast<media::GstGraphBackend&>(graph.Backend()).Pipeline();
  }

  testing_support::TempDir dir;
  media::TFilterGraph graph{"FilterGraph1", std::make_unique<media::GstGraphBackend>(
      media::MakeNullRenderer, kStallLimit)};
  TestRenderer renderer{graph};
  int errors = 0;
  int completions = 0;
  media::HRESULT code = 0;
};

// It counts as an error while playing, once, so that the next file can start.
TEST_F(StalledFileTest, AFileThatStopsDeliveringCountsAsAnErrorWhilePlaying) {
  const std::string clip = dir / "still.avi";
  testing_support::CopyClip(clip, {testing_support::ClipKind::Mpeg4, "red", 4.0});
  Render(clip);
  // From here on nothing reaches the renderer, as when a demuxer stops on its own.
  GstPad* input = gst_element_get_static_pad(renderer.Element(), "sink");
  gst_pad_add_probe(
      input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
      &HoldEverything, nullptr, nullptr);
  gst_object_unref(input);
  graph.Play();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return errors == 1; }, 10000));
  EXPECT_EQ(code, media::codes::VFW_E_TIMEOUT);
  EXPECT_EQ(completions, 0);
  testing_support::WaitUntil([] { return false; }, 1500);
  EXPECT_EQ(errors, 1) << "reported once";
}

// A file whose reading hangs for good is abandoned as stalled, and the next file starts
// without the UI thread waiting for the hung thread.
TEST_F(StalledFileTest, AFileWhoseReadingHangsIsLeftWithoutHoldingTheUiThread) {
  const std::string hanging = dir / "hanging.avi";
  const std::string next = dir / "next.avi";
  testing_support::CopyClip(hanging, {testing_support::ClipKind::MjpegPcm, "red", 10.0});
  testing_support::CopyClip(next, {testing_support::ClipKind::MjpegPcm, "green", 0.2});
  Hang hang;
  Render(hanging);
  HangReads(Pipeline(), hang);
  graph.Play();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return errors == 1; }, 10000));
  const auto asked = std::chrono::steady_clock::now();
  Render(next);
  graph.Play();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2))
      << "the UI thread waited for the hung thread";
  EXPECT_TRUE(testing_support::WaitUntil([&] { return completions == 1; }));
  hang.Release();
}

// A slide show whose pictures each stand twice as long as the stall limit: between two
// pictures nothing new arrives for longer than the limit, yet each was delivered with its
// whole time ahead, and the show is not cut short.
TEST_F(StalledFileTest, ASlideShowWhosePicturesStandLongerThanTheLimitPlaysToItsEnd) {
  const std::string clip = dir / "slides.avi";
  testing_support::MakeSlideClip(clip, {"red", "green", "blue"}, 2);
  Render(clip);
  graph.Play();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return completions + errors > 0; }, 20000));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace media_test
