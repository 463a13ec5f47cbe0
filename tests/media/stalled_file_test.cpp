#include <gst/gst.h>
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "support/clips.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace media_test {
namespace {

GstPadProbeReturn HoldEverything(GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_OK; }

// A file whose streams stop delivering, with neither an end nor an error, must not hold the
// show for good: it counts as an error while playing and the next file can start.
TEST(StalledFile, AFileThatStopsDeliveringCountsAsAnErrorWhilePlaying) {
  testing_support::TempDir dir;
  const std::string clip = dir / "still.avi";
  testing_support::CopyClip(clip, {testing_support::ClipKind::Mpeg4, "red", 4.0});
  media::TFilterGraph graph("FilterGraph1",
                            std::make_unique<media::GstGraphBackend>(std::chrono::seconds(1)));
  TestRenderer renderer(graph);
  int errors = 0;
  int completions = 0;
  media::HRESULT code = 0;
  graph.OnGraphErrorStillPlaying = [&](media::TFilterGraph&, media::HRESULT result) {
    ++errors;
    code = result;
  };
  graph.OnGraphComplete = [&](media::TFilterGraph&, media::HRESULT) { ++completions; };
  graph.SetActive(true);
  graph.ClearGraph();
  graph.RenderFile(clip);
  graph.SetVolume(0);
  // From here on nothing reaches the renderer, as when a demuxer stops on its own.
  GstPad* input = gst_element_get_static_pad(renderer.Filter(), "sink");
  gst_pad_add_probe(input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK |
                                                        GST_PAD_PROBE_TYPE_BUFFER),
                    &HoldEverything, nullptr, nullptr);
  gst_object_unref(input);
  graph.Play();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return errors == 1; }, 10000));
  EXPECT_EQ(code, media::codes::VFW_E_TIMEOUT);
  EXPECT_EQ(completions, 0);
  testing_support::WaitUntil([] { return false; }, 1500);
  EXPECT_EQ(errors, 1) << "reported once";
  graph.ClearGraph();
  graph.SetActive(false);
}

}  // namespace
}  // namespace media_test
