/*
 * Checks the graph's optional fixed filter. Without a registered element, playback runs with no
 * filter and no reported exception. Once RegisterTestFixedFilter has run, activating the graph
 * puts the filter in the pipeline after the renderer. Video buffers then pass through it, and the
 * same bound filter survives ClearGraph across files. The ZZ_ test must run last because the
 * registration is never undone.
 */
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "test_filter_element.h"

namespace media_test {
namespace {

using testing_support::ClipKind;

TEST_F(GraphTest, WithoutTheFixedFilterInstalledPlaybackGoesOnSilently) {
  graph.SetActive(true);
  // No element is registered yet, so the filter binds to nothing, and playback must still
  // complete.
  EXPECT_EQ(filter.Filter(), nullptr);
  PlayFile(Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.2}));
  EXPECT_TRUE(WaitForCompletions(1));
  EXPECT_TRUE(reported.empty());
}

// Runs last in this program: the registered element stays registered.
TEST_F(GraphTest, ZZ_AnInstalledFixedFilterJoinsAfterTheRendererAndTheVideoPassesThroughIt) {
  RegisterTestFixedFilter();
  graph.SetActive(true);
  ASSERT_NE(filter.Filter(), nullptr);
  EXPECT_EQ(Children(), (std::vector<std::string>{"VideoWindow1", "Filter1"}));
  media::GraphFilter* const bound = filter.Filter();
  const std::string video = Clip("a.avi", {ClipKind::MjpegPcm, "red", 0.2});
  const std::string sound = Clip("b.avi", {ClipKind::AudioOnly, "red", 0.2});
  int passed = 0;
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    // Reset before each file so the check below reads this file's buffers only; the audio-only
    // second file carries no video, so it gets no lower bound.
    g_fixed_filter_buffers = 0;
    PlayFile(i == 2 ? sound : video);
    ASSERT_TRUE(WaitForCompletions(i));
    if (i != 2) {
      EXPECT_GE(g_fixed_filter_buffers.load(), 4);
    }
    passed += g_fixed_filter_buffers;
    graph.ClearGraph();
    EXPECT_EQ(Children(), (std::vector<std::string>{"VideoWindow1", "Filter1"}));
    // ClearGraph removes only the file's chain; the filter keeps its bound object from one file to
    // the next.
    EXPECT_EQ(filter.Filter(), bound);
  }
  EXPECT_GT(passed, 0);
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace media_test
