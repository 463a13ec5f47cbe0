#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>

#include <regex>
#include <thread>

#include "graph_fixture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace media_test {
namespace {

using media::EDirectShowException;
using media::TControlEvent;
using testing_support::ClipKind;
using testing_support::ClipSpec;
using testing_support::WaitUntil;

TEST_F(GraphTest, EveryKindOfClipPlaysToItsEndOnceOnTheUiThread) {
  struct Case {
    const char* name;
    ClipKind kind;
  } cases[] = {{"mjpeg-pcm.avi", ClipKind::MjpegPcm},
               {"mpeg4.avi", ClipKind::Mpeg4},
               {"raw.avi", ClipKind::RawVideo},
               {"h264.avi", ClipKind::H264},
               {"audio-only.avi", ClipKind::AudioOnly}};
  graph.SetActive(true);
  int expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayFile(Clip(c.name, {c.kind, "blue", 0.4}));
    ++expected;
    ASSERT_TRUE(WaitForCompletions(expected));
  }
  WaitUntil([] { return false; }, 300);  // a second end of any file would show by now
  EXPECT_EQ(completions, expected);
  EXPECT_EQ(errors, 0);
  for (auto id : handler_threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(reported.empty());
}

TEST_F(GraphTest, ListenersAreToldOfEachOperationInOrder) {
  graph.SetActive(true);
  PlayFile(Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.2}));
  ASSERT_TRUE(WaitForCompletions(1));
  graph.ClearGraph();
  graph.SetActive(false);
  EXPECT_EQ(renderer.controls,
            (std::vector<TControlEvent>{TControlEvent::ceActive, TControlEvent::ceStop,
                                        TControlEvent::ceFileRendering,
                                        TControlEvent::ceFileRendered, TControlEvent::cePlay,
                                        TControlEvent::ceStop, TControlEvent::ceActive}));
  EXPECT_EQ(renderer.events, std::vector<long>{media::EC_COMPLETE});
}

TEST_F(GraphTest, MembersStayInTheGraphAcrossFilesAndAreAddedOnce) {
  graph.SetActive(true);
  GstElement* const sink = renderer.Element();
  const std::vector<std::string> members = Children();
  ASSERT_EQ(members, std::vector<std::string>{"VideoWindow1"});  // no fixed filter installed
  const std::string clip = Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.2});
  for (int i = 1; i <= 3; ++i) {
    PlayFile(clip);
    ASSERT_TRUE(WaitForCompletions(i));
    graph.ClearGraph();
    EXPECT_EQ(Children(), members);
    EXPECT_EQ(renderer.Element(), sink);
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    EXPECT_FALSE(gst_pad_is_linked(input));
    gst_object_unref(input);
  }
}

// Every sample that reaches the audio output before the graph runs is silent.
TEST_F(GraphTest, SoundIsSilentFromTheFirstSampleOfEveryFile) {
  graph.SetActive(true);
  const std::string clip = Clip("tone.avi", {ClipKind::MjpegPcm, "red", 0.4});
  for (int file = 1; file <= 2; ++file) {
    SCOPED_TRACE(file);
    graph.ClearGraph();
    graph.RenderFile(clip);
    graph.SetVolume(0);
    GstElement* volume = gst_bin_get_by_name(GST_BIN(Pipeline()), "Volume");
    ASSERT_NE(volume, nullptr);
    gdouble level = 1.0;
    gboolean mute = FALSE;
    g_object_get(volume, "volume", &level, "mute", &mute, nullptr);
    EXPECT_EQ(level, 0.0);
    EXPECT_TRUE(mute);
    GstElement* output = gst_bin_get_by_name(GST_BIN(Pipeline()), "AudioRenderer");
    ASSERT_NE(output, nullptr);
    GstSample* prerolled = nullptr;
    g_object_get(output, "last-sample", &prerolled, nullptr);
    ASSERT_NE(prerolled, nullptr);
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(prerolled);
    ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
    bool silent = true;
    for (gsize i = 0; i < map.size; ++i) silent = silent && map.data[i] == 0;
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(prerolled);
    EXPECT_TRUE(silent);
    gst_object_unref(output);
    gst_object_unref(volume);
    graph.Play();
    ASSERT_TRUE(WaitForCompletions(file));
  }
}

TEST_F(GraphTest, FilesThatCannotBeRenderedRaiseWithCodeAndText) {
  testing_support::WriteFile(dir / "random.avi", std::string(64 * 1024, '\x5a') + "RIFF");
  testing_support::WriteFile(dir / "empty.avi", "");
  HeadersOnlyClip("truncated.avi");
  struct Case {
    const char* name;
    media::HRESULT code;  // 0: any failure
  } cases[] = {{"missing.avi", media::codes::E_FILE_NOT_FOUND},
               {"random.avi", media::codes::VFW_E_UNSUPPORTED_STREAM},
               {"empty.avi", media::codes::VFW_E_UNSUPPORTED_STREAM},
               {"truncated.avi", 0}};
  graph.SetActive(true);
  const std::regex format(R"(.+ \(\$8[0-9A-F]{7}\)\.)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graph.ClearGraph();
    try {
      graph.RenderFile(dir / c.name);
      ADD_FAILURE() << "rendered";
    } catch (const EDirectShowException& e) {
      if (c.code != 0) {
        EXPECT_EQ(e.ErrorCode(), c.code) << e.what();
      }
      EXPECT_EQ(e.MediaFile(), dir / c.name);
      EXPECT_LT(e.ErrorCode(), 0);
      EXPECT_TRUE(std::regex_match(std::string(e.what()), format)) << e.what();
    }
    // Nothing of the file is left behind: the graph holds its members only.
    EXPECT_EQ(Children(), std::vector<std::string>{"VideoWindow1"});
  }
  // and the graph still plays the next good file
  PlayFile(Clip("good.avi", {ClipKind::MjpegPcm, "red", 0.2}));
  EXPECT_TRUE(WaitForCompletions(1));
}

TEST_F(GraphTest, AnErrorWhilePlayingReachesTheErrorEventAndAWarningOnlyTheListeners) {
  graph.SetActive(true);
  PlayFile(Clip("long.avi", {ClipKind::MjpegPcm, "red", 3.0}));
  GstElement* sink = renderer.Element();
  GError* warning = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "glitch");
  gst_element_post_message(sink, gst_message_new_warning(GST_OBJECT(sink), warning, nullptr));
  g_error_free(warning);
  ASSERT_TRUE(WaitUntil([&] { return !renderer.events.empty(); }));
  EXPECT_EQ(renderer.events, std::vector<long>{media::EC_WARNING});
  EXPECT_EQ(errors, 0);

  GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "broken");
  gst_element_post_message(sink, gst_message_new_error(GST_OBJECT(sink), error, nullptr));
  g_error_free(error);
  ASSERT_TRUE(WaitUntil([&] { return errors == 1; }));
  EXPECT_EQ(completions, 0);
}

TEST_F(GraphTest, EventsOfAFileThatLeftTheGraphAreDropped) {
  graph.SetActive(true);
  PlayFile(Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.2}));
  // The file ends while the UI thread is busy; the next file is in the graph before the
  // event is delivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  PlayFile(Clip("b.avi", {ClipKind::MjpegPcm, "green", 2.0}));
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(completions, 0);
}

TEST_F(GraphTest, DescriptorsAndThreadsStayFlatOverManyFiles) {
  graph.SetActive(true);
  std::vector<std::string> clips;
  for (const char* colour : {"red", "green", "blue"}) {
    clips.push_back(Clip(std::string(colour) + ".avi", {ClipKind::MjpegPcm, colour, 0.2}));
  }
  int fds_at_start = 0;
  int threads_at_start = 0;
  constexpr int kWarmUp = 15;
  constexpr int kFiles = 150;
  for (int i = 1; i <= kFiles; ++i) {
    PlayFile(clips[static_cast<size_t>(i) % clips.size()]);
    ASSERT_TRUE(WaitForCompletions(i));
    if (i == kWarmUp) {
      fds_at_start = OpenDescriptors();
      threads_at_start = Threads();
    }
  }
  EXPECT_EQ(OpenDescriptors(), fds_at_start);
  EXPECT_LE(Threads(), threads_at_start);
}

}  // namespace
}  // namespace media_test

namespace media_test {
namespace {

void CountFreed(gpointer freed, GObject*) {
  ++*static_cast<int*>(freed);
}

// What a file brought into the graph is freed once the file has left it: its chain leaves the
// graph with the file, and its threads are stopped and it is freed as soon as the next file
// runs, or when the graph goes. Nothing of a file outlives it in a player that changes files
// for months.
TEST_F(GraphTest, AFilesChainIsFreedOnceTheFileHasLeftTheGraph) {
  graph.SetActive(true);
  int watched = 0;
  static int freed;  // outlives the test: a chain that is never freed must not write to it late
  freed = 0;
  for (ClipKind kind : {ClipKind::MjpegPcm, ClipKind::Mpeg4, ClipKind::AudioOnly}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const int done = completions;
    PlayFile(Clip("clip" + std::to_string(static_cast<int>(kind)) + ".avi", {kind, "red", 0.2}));
    EXPECT_EQ(freed, watched) << "an earlier file's chain outlived the start of the next";
    ASSERT_TRUE(WaitForCompletions(done + 1));
    for (GList* child = GST_BIN_CHILDREN(GST_BIN(Pipeline())); child != nullptr;
         child = child->next) {
      if (child->data == renderer.Element()) continue;
      g_object_weak_ref(G_OBJECT(child->data), &CountFreed, &freed);
      ++watched;
    }
    graph.ClearGraph();
    EXPECT_EQ(Children(), std::vector<std::string>{"VideoWindow1"});
  }
  graph.SetActive(false);
  EXPECT_EQ(freed, watched);
}

GstPadProbeReturn HoldPictures(GstPad*, GstPadProbeInfo*, gpointer) {
  return GST_PAD_PROBE_OK;
}

void NoteFreed(gpointer moment, GObject*) {
  *static_cast<std::chrono::steady_clock::time_point*>(moment) = std::chrono::steady_clock::now();
}

class ShortPrerollGraphTest : public GraphTest {
 protected:
  ShortPrerollGraphTest() : GraphTest(ShortPrerollBackend([] { return false; })) {}
};

// The finished file's chain is kept only for the moment the next file takes to show its first
// picture; a next file that takes long (here one whose picture never arrives, which fails by
// the time-out) does not keep it alive all that time.
TEST_F(ShortPrerollGraphTest, AFinishedFilesChainIsStoppedWhileASlowNextFileIsWaitedFor) {
  graph.SetActive(true);
  const std::string clip = Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.2});
  PlayFile(clip);
  ASSERT_TRUE(WaitForCompletions(1));
  static std::chrono::steady_clock::time_point freed;  // outlives the test, see above
  freed = {};
  for (GList* child = GST_BIN_CHILDREN(GST_BIN(Pipeline())); child != nullptr;
       child = child->next) {
    if (child->data != renderer.Element())
      g_object_weak_ref(G_OBJECT(child->data), &NoteFreed, &freed);
  }
  graph.ClearGraph();
  GstPad* input = gst_element_get_static_pad(renderer.Element(), "sink");
  const gulong hold = gst_pad_add_probe(
      input, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
      &HoldPictures, nullptr, nullptr);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_THROW(graph.RenderFile(clip), media::EDirectShowException);
  const auto failed = std::chrono::steady_clock::now();
  gst_pad_remove_probe(input, hold);
  gst_object_unref(input);
  ASSERT_NE(freed, std::chrono::steady_clock::time_point{});
  EXPECT_GE(failed - asked, kShortPreroll) << "the file failed by the time-out";
  EXPECT_LT(freed - asked, std::chrono::seconds(2)) << "the finished file's chain waited along";
  // The graph plays again afterwards.
  PlayFile(clip);
  EXPECT_TRUE(WaitForCompletions(2));
}

}  // namespace
}  // namespace media_test
