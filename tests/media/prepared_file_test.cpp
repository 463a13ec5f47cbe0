// The next file opened ahead, beside the file that plays, through the real graph: it is run at
// its turn with its first picture already there, it leaves the file that plays alone, its
// failure is told at its turn as a render of it would tell it, and it is silent until then.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "support/clips.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace media_test {
namespace {

using media::EDirectShowException;
using testing_support::ClipKind;
using testing_support::WaitUntil;

// The graph with every file's chain counted as it is made.
class PreparedFileTest : public GraphTest {
 protected:
  PreparedFileTest() {
    Backend().WatchChains([this](GstElement* chain) { chains.push_back(chain); });
    graph.SetActive(true);
  }

  // Ends the file that plays and clears the graph for the next one.
  void EndAndClear(int completed) {
    ASSERT_TRUE(WaitForCompletions(completed));
    graph.ClearGraph();
  }

  // The error a render of `path` raises; none when it renders.
  std::optional<std::pair<media::HRESULT, std::string>> RenderFailure(const std::string& path) {
    try {
      graph.RenderFile(path);
    } catch (const EDirectShowException& e) {
      return std::make_pair(e.ErrorCode(), std::string(e.what()));
    }
    return std::nullopt;
  }

  std::vector<GstElement*> chains;  // in the order they were made; borrowed
};

// The first picture the renderer holds, as the sample it was given; null when none.
GstSample* RendererSample(GstElement* renderer) {
  GstSample* sample = nullptr;
  g_object_get(renderer, "last-sample", &sample, nullptr);
  return sample;
}

TEST_F(PreparedFileTest, APreparedFileIsRunAtItsTurnWithItsFirstPictureAlreadyDecoded) {
  PlayFile(Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.4}));
  int played = 0;
  for (ClipKind kind : {ClipKind::MjpegPcm, ClipKind::Mpeg4}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const std::string next =
        Clip("next" + std::to_string(static_cast<int>(kind)) + ".avi", {kind, "green", 0.4});
    graph.PrepareFile(next);
    const std::size_t made = chains.size();
    ASSERT_NO_FATAL_FAILURE(EndAndClear(++played));
    graph.RenderFile(next);
    EXPECT_EQ(chains.size(), made) << "the file was opened again at its turn";
    // The renderer holds the file's first picture before the graph runs.
    GstSample* first = RendererSample(renderer.Element());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GST_BUFFER_PTS(gst_sample_get_buffer(first)), 0u);
    gst_sample_unref(first);
    graph.SetVolume(0);
    graph.Play();
  }
  EXPECT_TRUE(WaitForCompletions(++played));
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(reported.empty());
}

// Whatever is prepared, the file that plays ends once, by itself, with no error of another.
TEST_F(PreparedFileTest, TheFileThatPlaysIsUntouchedByTheFilePreparedBesideIt) {
  testing_support::WriteFile(dir / "random.avi", std::string(64 * 1024, '\x5a') + "RIFF");
  const std::string prepared[] = {
      Clip("good.avi", {ClipKind::MjpegPcm, "green", 0.2}),
      Clip("sound.avi", {ClipKind::AudioOnly, "green", 0.2}),
      Clip("long.avi", {ClipKind::Mpeg4, "green", 5.0}),
      dir / "random.avi",
  };
  const std::string playing = Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.6});
  int played = 0;
  for (const std::string& next : prepared) {
    SCOPED_TRACE(next);
    renderer.events.clear();
    PlayFile(playing);
    graph.PrepareFile(next);
    ASSERT_TRUE(WaitForCompletions(++played));
    EXPECT_EQ(renderer.events, std::vector<long>{media::EC_COMPLETE});
    graph.DropPrepared();
  }
  // An error of the file that plays is its own, told while the prepared file stays untold.
  PlayFile(Clip("b.avi", {ClipKind::MjpegPcm, "red", 3.0}));
  graph.PrepareFile(dir / "random.avi");
  GstElement* sink = renderer.Element();
  GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "broken");
  gst_element_post_message(sink, gst_message_new_error(GST_OBJECT(sink), error, nullptr));
  g_error_free(error);
  ASSERT_TRUE(WaitUntil([&] { return errors == 1; }));
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(reported.empty());
}

// A file that cannot be rendered, prepared, fails at its turn with the code and text a render
// of it at its turn raises, and only then; the graph then plays the next file untold of it.
TEST_F(PreparedFileTest, APreparedFileThatCannotBeRenderedIsToldAtItsTurnAsARenderOfIt) {
  testing_support::WriteFile(dir / "random.avi", std::string(64 * 1024, '\x5a') + "RIFF");
  testing_support::WriteFile(dir / "empty.avi", "");
  HeadersOnlyClip("truncated.avi");
  const std::string good = Clip("good.avi", {ClipKind::MjpegPcm, "green", 0.2});
  int played = 0;
  // A file cut to its headers fails, now with the demuxer's error and now by the open's
  // time-out: GStreamer's decoder bin drops the error of a demuxer that fails while the bin is
  // still setting it up. So for that file only the failure itself, at its turn, is compared.
  const struct {
    const char* name;
    bool same_error;
  } cases[] = {{"random.avi", true}, {"empty.avi", true}, {"truncated.avi", false}};
  for (const auto& [name, same_error] : cases) {
    SCOPED_TRACE(name);
    const std::string bad = dir / name;
    graph.ClearGraph();
    const auto fresh = RenderFailure(bad);
    ASSERT_TRUE(fresh) << "rendered";

    PlayFile(good);
    graph.PrepareFile(bad);
    ASSERT_TRUE(WaitForCompletions(++played));
    EXPECT_EQ(errors, 0) << "told before its turn";
    graph.ClearGraph();
    const std::size_t made = chains.size();
    const auto at_turn = RenderFailure(bad);
    ASSERT_TRUE(at_turn) << "rendered at its turn";
    if (same_error) {
      EXPECT_EQ(at_turn, fresh);
    }
    EXPECT_EQ(chains.size(), made) << "the file was opened again at its turn";
    EXPECT_EQ(Children(), std::vector<std::string>{"VideoWindow1"});

    PlayFile(good);
    ASSERT_TRUE(WaitForCompletions(++played));
  }
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(reported.empty());
}

// The prepared file's sound output is silent while it waits, whatever the graph's volume, and
// takes the graph's volume at its turn.
TEST_F(PreparedFileTest, APreparedFilesSoundIsSilentUntilItsTurn) {
  graph.ClearGraph();
  graph.RenderFile(Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.4}));
  graph.SetVolume(10000);
  graph.Play();
  const std::string tone = Clip("tone.avi", {ClipKind::MjpegPcm, "green", 0.4});
  graph.PrepareFile(tone);
  GstElement* chain = chains.back();
  GstElement* volume = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    volume = gst_bin_get_by_name(GST_BIN(chain), "Volume");
    return volume != nullptr;
  }));
  const auto level = [&] {
    gdouble linear = -1.0;
    gboolean mute = FALSE;
    g_object_get(volume, "volume", &linear, "mute", &mute, nullptr);
    return std::make_pair(linear, mute != FALSE);
  };
  EXPECT_EQ(level(), std::make_pair(0.0, true));
  ASSERT_NO_FATAL_FAILURE(EndAndClear(1));
  graph.RenderFile(tone);
  EXPECT_EQ(level(), std::make_pair(1.0, false));
  gst_object_unref(volume);
}

}  // namespace
}  // namespace media_test
