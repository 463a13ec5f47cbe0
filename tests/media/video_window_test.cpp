// The video window docks the graph's renderer into its native window as a file starts to
// play, each step checked; with the null video output the whole cycle runs without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "media/filter_graph.h"
#include "media/platform_graph.h"
#include "media/video_window.h"
#include "support/clips.h"
#include "support/recording_backend.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace media {
namespace {

using testing_support::ClipKind;

// What the window system would show of the video window.
struct WindowState {
  framework::TSize size{640, 480};
  bool child = true;
  std::string caption;
};

// A native child window of no window system: it has a handle and a size and keeps its caption.
class PlainNativeChild : public framework::TNativeChild {
 public:
  explicit PlainNativeChild(WindowState& state) : state_(state) {}
  std::uintptr_t NativeHandle() const override { return 0x2a00001; }
  bool IsChildWindow() const override { return state_.child; }
  framework::TSize Size() const override { return state_.size; }
  void SetCaption(const std::string& caption) override { state_.caption = caption; }
  void SyncWindowSystem() override {}

 private:
  WindowState& state_;
};

// The player's graph and video window over the null video output, on a clip of `kind`.
class VideoWindowTest : public testing::Test {
 protected:
  void SetUpWindow(const WindowState& initial, ClipKind kind, double seconds = 0.2) {
    state = initial;
    clip = dir / "a.avi";
    testing_support::CopyClip(clip, {kind, "red", seconds});
    window.SetFilterGraph(&graph);
    graph.OnGraphComplete = [this](TFilterGraph&, HRESULT) { ++completions; };
    graph.SetActive(true);
    graph.ClearGraph();
    graph.RenderFile(clip);
    graph.SetVolume(0);
  }
  ~VideoWindowTest() override {
    graph.ClearGraph();
    graph.SetActive(false);
  }

  // Plays the rendered clip; the code of the exception it raises, S_OK for none.
  HRESULT Play() {
    try {
      graph.Play();
    } catch (const EDirectShowException& e) {
      return e.ErrorCode();
    }
    return codes::S_OK;
  }

  testing_support::TempDir dir;
  std::string clip;
  WindowState state;
  TFilterGraph graph{"FilterGraph1", MakePlatformGraph(VideoOutputKind::kNull)};
  TVideoWindow window{"VideoWindow1", std::make_unique<PlainNativeChild>(state)};
  int completions = 0;
};

struct DockCase {
  const char* name;
  WindowState window;
  ClipKind clip;
  HRESULT raised;       // by Play, where docking fails
  const char* caption;  // the window's caption after Play
};

void PrintTo(const DockCase& c, std::ostream* out) { *out << c.name; }

class DockingTest : public VideoWindowTest, public testing::WithParamInterface<DockCase> {};

TEST_P(DockingTest, TheRendererIsDockedAsTheFilePlaysByCheckedSteps) {
  const DockCase& c = GetParam();
  SetUpWindow(c.window, c.clip);
  EXPECT_EQ(Play(), c.raised);
  EXPECT_EQ(state.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    VideoWindow, DockingTest,
    testing::Values(
        DockCase{"ChildWindowWithAnArea",
                 {{640, 480}, true, {}},
                 ClipKind::MjpegPcm,
                 codes::S_OK,
                 "VideoWindow1"},
        DockCase{
            "WindowWithNoArea", {{0, 0}, true, {}}, ClipKind::MjpegPcm, codes::E_INVALIDARG, ""},
        DockCase{"WindowThatIsNotAChild",
                 {{640, 480}, false, {}},
                 ClipKind::MjpegPcm,
                 codes::E_FAIL,
                 ""},
        // With no picture the renderer's input is not connected: it is not docked.
        DockCase{"FileWithNoPicture", {{0, 0}, false, {}}, ClipKind::AudioOnly, codes::S_OK, ""}),
    [](const testing::TestParamInfo<DockCase>& info) { return info.param.name; });

// The null output takes the pictures in time, as a display would: a second of pictures
// plays for a second.
TEST_F(VideoWindowTest, WithTheNullOutputAFilePlaysAtItsOwnPace) {
  SetUpWindow({}, ClipKind::Mpeg4, 1.0);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Play(), codes::S_OK);
  ASSERT_TRUE(testing_support::WaitUntil([this] { return completions == 1; }, 20000));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(800));
}

// Before each file the renderer is made to read the window's size again only when the size
// changed: reading it waits on the window system and draws the last picture again, between
// one file's end and the next file's first picture.
TEST(VideoWindowSizeTest, TheRendererReadsTheWindowsSizeBeforeAFileOnlyWhenItChanged) {
  struct Case {
    const char* name;
    framework::TSize second_file;  // the window's size when the second file is rendered
    int exposes;                   // at rendering the second file
  };
  for (const Case& c : {Case{"same size", {640, 480}, 0}, Case{"resized", {800, 600}, 1}}) {
    SCOPED_TRACE(c.name);
    testing_support::RecordingBackend::Shared shared;
    WindowState state;
    TFilterGraph graph{"FilterGraph1", std::make_unique<testing_support::RecordingBackend>(shared)};
    TVideoWindow window{"VideoWindow1", std::make_unique<PlainNativeChild>(state)};
    window.SetFilterGraph(&graph);
    graph.SetActive(true);
    graph.RenderFile("a.avi");
    EXPECT_EQ(shared.exposes, 1);  // the first file: a size not given yet
    graph.Play();
    state.size = c.second_file;
    const int before = shared.exposes;
    graph.ClearGraph();
    graph.RenderFile("b.avi");
    EXPECT_EQ(shared.exposes - before, c.exposes);
    graph.SetActive(false);
  }
}

}  // namespace
}  // namespace media
