#include "media/dshow/dshow_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/win32/wide_text.h"
#include "media/dshow/dshow_graph_backend.h"
#include "media/dshow/pins.h"
#include "media/dshow/platform_thread.h"
#include "media/stall_watch.h"
#include "test_window.h"

namespace media {
namespace {

using media_test::ClipPath;
using media_test::PumpUntil;
using media_test::TestWindow;
using testing::MatchesRegex;

// A 2-second clip plays in well under this, also on a busy machine.
constexpr int kPlayBound = 30000;

// The graph as the filter graph component drives it: activated with the renderer added as
// "VideoWindow1" and docked into the video window, then each file cleared, rendered, muted,
// docked and run; the events are collected as the component's sink would queue them.
class GraphPlayback : public testing::Test {
 protected:
  explicit GraphPlayback(RendererMaker make = MakeWindowRenderer,
                         std::chrono::milliseconds stall_limit = StallWatch::kLimit,
                         std::chrono::milliseconds open_bound = DShowGraphBackend::kOpenBound)
      : backend_(make, open_bound, stall_limit) {
    Activate();
  }

  // A new graph with its renderer, as the component makes one at the start and again after it
  // gave a graph up.
  void Activate() {
    backend_.Create([this](TGraphEvent event) { events_.push_back(std::move(event)); });
    renderer_ = backend_.CreateRenderer("VideoWindow1");
    if (renderer_.filter == nullptr || !backend_.AddFilter(renderer_.filter) ||
        !renderer_.output->Dock(VideoWindow())) {
      throw std::runtime_error("the renderer did not join the graph");
    }
  }

  std::uintptr_t VideoWindow() const { return reinterpret_cast<std::uintptr_t>(window_.Child()); }

  void Play(const std::string& path) {
    backend_.Clear();
    backend_.Render(path);
    backend_.SetAudioVolume(-10000);
    renderer_.output->Dock(VideoWindow());
    backend_.Run();
  }

  // The first end-of-file event of the file in the graph, once it has come.
  const TGraphEvent* Completion() const {
    for (const TGraphEvent& event : events_) {
      if (event.Code == EC_COMPLETE && event.File == backend_.CurrentFile()) return &event;
    }
    return nullptr;
  }

  bool PlaysToItsEnd(const std::string& path) {
    Play(path);
    return PumpUntil([this] { return Completion() != nullptr; }, kPlayBound);
  }

  ComPtr<IVideoWindow> RendererWindow() const {
    ComPtr<IVideoWindow> control;
    FilterOf(renderer_.filter)->QueryInterface(IID_IVideoWindow, control.PutVoid());
    return control;
  }

  std::vector<std::wstring> FilterNames() const {
    std::vector<std::wstring> names;
    ComPtr<IEnumFilters> listing;
    backend_.Graph()->EnumFilters(listing.Put());
    ComPtr<IBaseFilter> filter;
    while (listing->Next(1, filter.Put(), nullptr) == S_OK) {
      FILTER_INFO info{};
      filter->QueryFilterInfo(&info);
      if (info.pGraph != nullptr) info.pGraph->Release();
      names.push_back(info.achName);
    }
    return names;
  }

  TestWindow window_;
  DShowGraphBackend backend_;
  RendererHandles renderer_;
  std::vector<TGraphEvent> events_;
};

// Visible top-level windows of this process other than `form`: a renderer that opened a
// window of its own would show one.
int OtherVisibleTopLevelWindows(HWND form) {
  struct Search {
    HWND form;
    int found = 0;
  } search{form};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && window != s->form && IsWindowVisible(window)) {
          ++s->found;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(GraphPlayback, ClipPlaysToItsEndDockedInTheVideoWindow) {
  ASSERT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
  EXPECT_EQ(Completion()->Param1, S_OK);
  EXPECT_TRUE(renderer_.output->InputConnected());

  ComPtr<IVideoWindow> control = RendererWindow();
  OAHWND owner = 0, drain = 0;
  long style = 0, left = -1, top = -1, width = 0, height = 0;
  ASSERT_EQ(control->get_Owner(&owner), S_OK);
  ASSERT_EQ(control->get_MessageDrain(&drain), S_OK);
  ASSERT_EQ(control->get_WindowStyle(&style), S_OK);
  ASSERT_EQ(control->GetWindowPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ(owner, static_cast<OAHWND>(VideoWindow()));
  EXPECT_EQ(drain, static_cast<OAHWND>(VideoWindow()));
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS), WS_CHILD | WS_CLIPSIBLINGS);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(width, 490);
  EXPECT_EQ(height, 243);
  EXPECT_EQ(OtherVisibleTopLevelWindows(window_.Form()), 0);
}

// Between files only the renderer stays, unconnected; each file has a number of its own, and
// events are told with the file they belong to.
TEST_F(GraphPlayback, ClearKeepsOnlyTheRendererAndEachFileHasItsOwnNumber) {
  ASSERT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
  const std::uint64_t first = backend_.CurrentFile();
  EXPECT_GT(FilterNames().size(), 1u);

  backend_.Clear();
  EXPECT_THAT(FilterNames(), testing::UnorderedElementsAre(L"VideoWindow1", L"Sample Tap"));
  EXPECT_FALSE(renderer_.output->InputConnected());
  EXPECT_EQ(backend_.CurrentFile(), 0u);

  ASSERT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
  EXPECT_GT(backend_.CurrentFile(), first);
  for (const TGraphEvent& event : events_) {
    EXPECT_TRUE(event.File == first || event.File == backend_.CurrentFile());
  }
}

// Silence is asked for before the file is rendered; the file's sound starts silent and
// stays so.
TEST_F(GraphPlayback, ClipWithSoundPlaysMuted) {
  backend_.SetAudioVolume(-10000);
  backend_.Clear();
  backend_.Render(ClipPath("tone.avi"));
  ComPtr<IBasicAudio> audio;
  backend_.Graph()->QueryInterface(IID_IBasicAudio, audio.PutVoid());
  long volume = 0;
  ASSERT_EQ(audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, -10000);
  backend_.Run();
  EXPECT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
}

TEST_F(GraphPlayback, ClipsNamedInAnyScriptPlay) {
  for (const char* name : {"красный.avi", "赤い動画.avi"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(PlaysToItsEnd(ClipPath(name)));
  }
}

// A file that cannot be rendered fails with the platform's status and its text; the graph
// holds no file then, and the next good file plays.
// A filter that gives up while the file streams tells the graph so (IMediaEventSink, as every
// filter does); the component must hear it as an error while playing, with its status, so
// that the show moves on instead of standing on the last picture.
TEST_F(GraphPlayback, AStreamingErrorThatStopsTheFileIsToldAsAnErrorWhilePlaying) {
  for (const long code : {long{EC_ERRORABORT}, long{EC_STREAM_ERROR_STOPPED}}) {
    events_.clear();
    Play(ClipPath("red.avi"));
    ComPtr<IMediaEventSink> sink;
    ASSERT_HRESULT_SUCCEEDED(backend_.Graph()->QueryInterface(IID_IMediaEventSink, sink.PutVoid()));
    ASSERT_HRESULT_SUCCEEDED(sink->Notify(code, VFW_E_FILE_TOO_SHORT, 0));
    const auto told = [this] {
      return std::any_of(events_.begin(), events_.end(), [this](const TGraphEvent& event) {
        return event.Code == EC_ERROR_STILLPLAYING && event.Param1 == VFW_E_FILE_TOO_SHORT &&
               event.File == backend_.CurrentFile();
      });
    };
    EXPECT_TRUE(PumpUntil(told, kPlayBound)) << "event code " << code;
  }
}

TEST_F(GraphPlayback, FileThatCannotBeRenderedFailsWithItsStatus) {
  for (const char* name : {"broken.avi", "absent.avi"}) {
    SCOPED_TRACE(name);
    backend_.Clear();
    try {
      backend_.Render(ClipPath(name));
      ADD_FAILURE() << "rendered";
    } catch (const EDirectShowException& e) {
      EXPECT_LT(e.ErrorCode(), 0);
      char code[16];
      std::snprintf(code, sizeof code, "%lX", static_cast<unsigned long>(e.ErrorCode()));
      EXPECT_THAT(e.what(), MatchesRegex(".+ \\(\\$" + std::string(code) + "\\)\\."));
    }
    EXPECT_EQ(backend_.CurrentFile(), 0u);
  }
  EXPECT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
}

// The children of the video window that show: the renderers docked into it and visible.
int VisibleRenderers(HWND video_window) {
  struct Search {
    int children = 0;
    int visible = 0;
  } search;
  EnumChildWindows(
      video_window,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        ++s->children;
        if (IsWindowVisible(child)) ++s->visible;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.visible;
}

// Whether the renderer on top of the others docked in the video window is the one that shows:
// a picture drawn under another renderer is never seen.
bool ShownRendererOnTop(HWND video_window) {
  const HWND top = GetWindow(video_window, GW_CHILD);
  return top != nullptr && IsWindowVisible(top);
}

int DockedRenderers(HWND video_window) {
  int children = 0;
  EnumChildWindows(
      video_window,
      [](HWND, LPARAM param) -> BOOL {
        ++*reinterpret_cast<int*>(param);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The next file prepared while one plays, as the component drives it: prepared once the file
// before runs, and rendered from its preparation at its turn.
class PreparedPlayback : public GraphPlayback {
 protected:
  using GraphPlayback::GraphPlayback;

  void PlayPrepared() {
    backend_.Clear();
    backend_.RenderPrepared();
    backend_.SetAudioVolume(-10000);
    renderer_.output->Dock(VideoWindow());
    backend_.Run();
  }

  bool EventsOnlyOf(std::uint64_t file) const {
    return std::all_of(events_.begin(), events_.end(),
                       [file](const TGraphEvent& event) { return event.File == file; });
  }
};

// The prepared file's renderer waits docked and hidden under the playing picture; at its turn
// it shows in the same window and the renderer before is hidden; each file's events come with
// its own number, and nothing of the prepared file is told before its turn.
TEST_F(PreparedPlayback, APreparedFilePlaysAtItsTurnInTheSameWindow) {
  Play(ClipPath("red.avi"));
  const std::uint64_t first = backend_.CurrentFile();
  ASSERT_TRUE(backend_.Prepare(ClipPath("tone.avi")));
  ASSERT_TRUE(PumpUntil([this] { return DockedRenderers(window_.Child()) == 2; }, kPlayBound));
  EXPECT_EQ(VisibleRenderers(window_.Child()), 1);
  ASSERT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
  EXPECT_TRUE(EventsOnlyOf(first));

  events_.clear();
  PlayPrepared();
  const std::uint64_t second = backend_.CurrentFile();
  EXPECT_GT(second, first);
  EXPECT_EQ(VisibleRenderers(window_.Child()), 1);
  EXPECT_TRUE(ShownRendererOnTop(window_.Child()));
  EXPECT_TRUE(renderer_.output->InputConnected());
  OAHWND owner = 0;
  ASSERT_EQ(RendererWindow()->get_Owner(&owner), S_OK);
  EXPECT_EQ(owner, static_cast<OAHWND>(VideoWindow()));
  long visible = OAFALSE;
  ASSERT_EQ(RendererWindow()->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, OATRUE);
  ComPtr<IBasicAudio> audio;
  backend_.Graph()->QueryInterface(IID_IBasicAudio, audio.PutVoid());
  long volume = 0;
  ASSERT_EQ(audio->get_Volume(&volume), S_OK);
  EXPECT_EQ(volume, -10000);

  ASSERT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
  EXPECT_TRUE(EventsOnlyOf(second));
  EXPECT_EQ(*backend_.Progress().delivered, std::chrono::seconds(1));

  // The graph of the file before takes the file after next, and so on.
  for (const char* name : {"red.avi", "tone.avi"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(backend_.Prepare(ClipPath(name)));
    events_.clear();
    PlayPrepared();
    EXPECT_EQ(VisibleRenderers(window_.Child()), 1);
    EXPECT_TRUE(ShownRendererOnTop(window_.Child()));
    EXPECT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
  }
}

// A prepared file that cannot be rendered is told nothing of while the file before plays, and
// fails at its turn exactly as its fresh rendering does, status and text; the next file plays.
TEST_F(PreparedPlayback, APreparedFileThatCannotBeRenderedFailsAtItsTurnAsARenderWould) {
  for (const char* name : {"broken.avi", "absent.avi"}) {
    SCOPED_TRACE(name);
    backend_.Clear();
    std::string fresh;
    try {
      backend_.Render(ClipPath(name));
    } catch (const EDirectShowException& e) {
      fresh = e.what();
    }
    ASSERT_FALSE(fresh.empty());

    events_.clear();
    Play(ClipPath("red.avi"));
    const std::uint64_t playing = backend_.CurrentFile();
    ASSERT_TRUE(backend_.Prepare(ClipPath(name)));
    ASSERT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
    EXPECT_TRUE(EventsOnlyOf(playing));
    backend_.Clear();
    try {
      backend_.RenderPrepared();
      ADD_FAILURE() << "rendered";
    } catch (const EDirectShowException& e) {
      EXPECT_EQ(e.what(), fresh);
    }
    EXPECT_EQ(backend_.CurrentFile(), 0u);
    EXPECT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
    EXPECT_EQ(VisibleRenderers(window_.Child()), 1);
  }
}

// A file prepared and dropped (no longer next) leaves the file that plays alone, and the file
// rendered at the turn plays.
TEST_F(PreparedPlayback, ADroppedPreparationLeavesThePlayingFileAlone) {
  Play(ClipPath("red.avi"));
  const std::uint64_t playing = backend_.CurrentFile();
  ASSERT_TRUE(backend_.Prepare(ClipPath("tone.avi")));
  backend_.DropPrepared();
  ASSERT_TRUE(backend_.Prepare(ClipPath("tone.avi")));
  ASSERT_TRUE(PumpUntil([this] { return DockedRenderers(window_.Child()) == 2; }, kPlayBound));
  backend_.DropPrepared();
  EXPECT_EQ(backend_.CurrentFile(), playing);
  ASSERT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
  EXPECT_TRUE(EventsOnlyOf(playing));
  EXPECT_TRUE(PlaysToItsEnd(ClipPath("tone.avi")));
  EXPECT_EQ(VisibleRenderers(window_.Child()), 1);
}

// A copy of a clip that another program holds open without sharing (an antivirus scan, a copy
// in progress) until Release.
class HeldClip {
 public:
  explicit HeldClip(const std::string& clip) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    path_ = std::wstring(folder) + L"quorvel-held-clip.avi";
    if (!CopyFileW(base::Widen(ClipPath(clip)).c_str(), path_.c_str(), FALSE)) {
      throw std::runtime_error("the clip could not be copied");
    }
    holder_ = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (holder_ == INVALID_HANDLE_VALUE) throw std::runtime_error("the copy could not be held");
  }
  ~HeldClip() {
    Release();
    DeleteFileW(path_.c_str());
  }
  HeldClip(const HeldClip&) = delete;
  HeldClip& operator=(const HeldClip&) = delete;

  std::string Path() const { return base::Narrow(path_); }
  // Any thread.
  void Release() {
    const HANDLE holder = holder_.exchange(INVALID_HANDLE_VALUE);
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
  }

 private:
  std::wstring path_;
  std::atomic<HANDLE> holder_{INVALID_HANDLE_VALUE};
};

// The graph's bound on a file's opening shortened to a few seconds. A file held elsewhere is
// tried again until the bound has passed; a prepared one's preparation began a second before
// the file before ended, and here its turn comes later still (the end of the file before may
// be held until its last picture has stood its time): whenever its opening began, it is tried
// for the whole bound from its turn, as a file opened at its turn is, and fails no earlier.
class HeldAtItsTurn : public PreparedPlayback {
 protected:
  static constexpr std::chrono::seconds kBound{3};

  HeldAtItsTurn() : PreparedPlayback(MakeWindowRenderer, StallWatch::kLimit, kBound) {}

  // Prepares `held` while red.avi plays, and lets the turn come once the preparation's bound,
  // counted from its start, would have passed.
  void PrepareWhileAFilePlays(const HeldClip& held) {
    Play(ClipPath("red.avi"));
    const auto prepared_at = std::chrono::steady_clock::now();
    ASSERT_TRUE(backend_.Prepare(held.Path()));
    ASSERT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
    const auto late_turn =
        prepared_at + DShowGraphBackend::kPrepareLead + kBound + std::chrono::seconds(1);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= late_turn; }, kPlayBound);
    backend_.Clear();
  }
};

TEST_F(HeldAtItsTurn, APreparedFileFreedWithinTheBoundFromItsTurnPlays) {
  HeldClip held("red.avi");
  PrepareWhileAFilePlays(held);
  std::thread releaser([&held] {
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the scan ends after the turn
    held.Release();
  });
  const auto turn = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(backend_.RenderPrepared());
  releaser.join();
  EXPECT_GE(std::chrono::steady_clock::now() - turn, std::chrono::milliseconds(900));
  EXPECT_NE(backend_.CurrentFile(), 0u);
  events_.clear();
  backend_.SetAudioVolume(-10000);
  renderer_.output->Dock(VideoWindow());
  backend_.Run();
  EXPECT_TRUE(PumpUntil([this] { return Completion() != nullptr; }, kPlayBound));
}

TEST_F(HeldAtItsTurn, APreparedFileHeldThroughTheBoundFailsByItFromItsTurnAsARenderWould) {
  HeldClip held("red.avi");
  backend_.Clear();
  std::string fresh;
  try {
    backend_.Render(held.Path());
  } catch (const EDirectShowException& e) {
    fresh = e.what();
  }
  ASSERT_FALSE(fresh.empty()) << "the held file rendered";

  PrepareWhileAFilePlays(held);
  const auto turn = std::chrono::steady_clock::now();
  try {
    backend_.RenderPrepared();
    ADD_FAILURE() << "rendered";
  } catch (const EDirectShowException& e) {
    EXPECT_EQ(e.what(), fresh);
  }
  // The last try comes less than the pause between tries before the bound.
  EXPECT_GE(std::chrono::steady_clock::now() - turn, kBound - std::chrono::milliseconds(500));
  EXPECT_EQ(backend_.CurrentFile(), 0u);
  EXPECT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
}

class NullOutputPlayback : public GraphPlayback {
 protected:
  NullOutputPlayback() : GraphPlayback(MakeNullRenderer) {}
};

// The clip takes its own time (50 pictures at 25 a second), as on a display.
TEST_F(NullOutputPlayback, ClipPlaysToItsEndInItsOwnTimeWithoutAnyWindow) {
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
  EXPECT_GE(GetTickCount64() - start, 1500u);
  EXPECT_TRUE(renderer_.output->InputConnected());
  EXPECT_EQ(OtherVisibleTopLevelWindows(window_.Form()), 0);
  EXPECT_TRUE(IsWindowVisible(window_.Child()));
}

// The pictures' times reach the graph through the sample tap on the video path: once the clip
// has played, the last picture delivered ends where the clip does (50 pictures at 25 a
// second), and the file has run about as long.
TEST_F(GraphPlayback, ThePicturesTimesAreTakenOnTheVideoPath) {
  ASSERT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
  const PlayProgress progress = backend_.Progress();
  ASSERT_TRUE(progress.delivered.has_value());
  EXPECT_EQ(*progress.delivered, std::chrono::seconds(2));
  ASSERT_TRUE(progress.running.has_value());
  EXPECT_GT(*progress.running, std::chrono::milliseconds(1500));
}

// The graph with a stall limit of a second, asked whether the file still runs as often as the
// test looks (the component asks every second).
class StalledFile : public GraphPlayback {
 protected:
  StalledFile() : GraphPlayback(MakeWindowRenderer, std::chrono::seconds(1)) {}

  // The first event of the file in the graph, asking for progress meanwhile.
  const TGraphEvent* FirstEvent(int timeout_ms) {
    const TGraphEvent* found = nullptr;
    PumpUntil(
        [&] {
          backend_.CheckProgress();
          for (const TGraphEvent& event : events_) {
            if (event.File == backend_.CurrentFile()) found = &event;
          }
          return found != nullptr;
        },
        timeout_ms);
    return found;
  }
};

// A clip on a share that stops answering a quarter into its pictures (the FUSE file system
// that ctest mounts for these tests); the share is let go at the end of each test at the
// latest, so that no reader stays held.
class HeldShare : public StalledFile {
 protected:
  HeldShare() { Open("hold"); }
  ~HeldShare() override { Release(); }

  static std::string Share() {
    const char* share = std::getenv("QUORVEL_HELD_SHARE");
    return share != nullptr ? share : "";
  }
  // Every held read goes on, and every later one.
  static void Release() { Open("release"); }
  // Opening one of the share's control entries is what it listens to.
  static void Open(const std::string& control) {
    if (Share().empty()) return;
    const HANDLE opened = CreateFileW(base::Widen(Share() + "/" + control).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  }
};

template <class Step>
std::chrono::milliseconds TimeOf(Step&& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

int Count(const std::vector<TGraphEvent>& events, long code) {
  return static_cast<int>(std::count_if(
      events.begin(), events.end(), [code](const TGraphEvent& each) { return each.Code == code; }));
}

// The clip's pictures stop two thirds into its ten seconds, with neither an end nor an error:
// once its running time has passed the end of its last picture by the limit, it is told as an
// error while playing, once, long before its own end. Asking where it stands meanwhile does not
// hold the UI thread, though the file's reader is held.
TEST_F(HeldShare, AFileWhoseShareStopsAnsweringIsToldAsAnErrorWhilePlayingOnce) {
  ASSERT_FALSE(Share().empty()) << "QUORVEL_HELD_SHARE names no held share: ctest mounts it";
  Play(Share() + "/clip.avi");
  const auto run_at = std::chrono::steady_clock::now();
  const TGraphEvent* event = FirstEvent(kPlayBound);
  const auto told_after = std::chrono::steady_clock::now() - run_at;
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Code, EC_ERROR_STILLPLAYING);
  EXPECT_EQ(event->Param1, VFW_E_TIMEOUT);

  PlayProgress progress;
  EXPECT_LT(TimeOf([&] { progress = backend_.Progress(); }), std::chrono::seconds(1));
  ASSERT_TRUE(progress.delivered.has_value());
  EXPECT_GT(*progress.delivered, std::chrono::seconds(3)) << "the first pictures came";
  EXPECT_LT(*progress.delivered, std::chrono::seconds(9)) << "the last ones did not";
  // The graph's count started a moment before the test's.
  EXPECT_GE(told_after + std::chrono::milliseconds(100),
            *progress.delivered + std::chrono::seconds(1));
  EXPECT_LT(told_after, std::chrono::seconds(10)) << "told at the clip's own end, not before";

  PumpUntil(
      [this] {
        backend_.CheckProgress();
        return false;
      },
      1500);
  EXPECT_EQ(Count(events_, EC_ERROR_STILLPLAYING), 1) << "told once";
  EXPECT_EQ(Count(events_, EC_COMPLETE), 0);
}

// Stopping the stalled file's graph would wait for its held reader, for good if the share never
// answers again: the graph is given up instead, at once, both when the next file comes and
// when the program closes, and the next file plays in a new graph while the old reader is
// still held.
TEST_F(HeldShare, LeavingAStalledFileDoesNotWaitForTheHeldReader) {
  ASSERT_FALSE(Share().empty()) << "QUORVEL_HELD_SHARE names no held share: ctest mounts it";
  struct Case {
    const char* name;
    std::function<void(DShowGraphBackend&)> leave;
  } cases[] = {
      {"cleared for the next file", [](DShowGraphBackend& backend) { backend.Clear(); }},
      {"released as the program closes", [](DShowGraphBackend& backend) { backend.Release(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(Share() + "/clip.avi");
    const TGraphEvent* event = FirstEvent(kPlayBound);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->Code, EC_ERROR_STILLPLAYING);

    EXPECT_LT(TimeOf([&] { c.leave(backend_); }), std::chrono::seconds(2));
    EXPECT_TRUE(backend_.GraphGivenUp());
    backend_.Release();
    Activate();
    EXPECT_TRUE(PlaysToItsEnd(ClipPath("red.avi")));
  }
}

// The stalled file's graph is stopped on a thread of its own, which the held reader holds, and
// which lets go of the graph once the share answers again: it is counted as a thread still in
// the platform's modules until then, and the program's end, which waits a moment for such
// threads, waits for it only as long as its bound while the share holds it, and sees it end
// once the share has answered.
TEST_F(HeldShare, TheStopOfAStalledFileIsCountedUntilItHasLetGoOfItsGraph) {
  ASSERT_FALSE(Share().empty()) << "QUORVEL_HELD_SHARE names no held share: ctest mounts it";
  // A test before may have left its stops to end as it released the share.
  ASSERT_TRUE(AwaitPlatformThreads(std::chrono::milliseconds(kPlayBound)));
  Play(Share() + "/clip.avi");
  const TGraphEvent* event = FirstEvent(kPlayBound);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(event->Code, EC_ERROR_STILLPLAYING);

  backend_.Clear();
  ASSERT_TRUE(backend_.GraphGivenUp());
  EXPECT_EQ(UnfinishedPlatformThreads(), 1) << "the stop, held by the reader";
  EXPECT_FALSE(AwaitPlatformThreads(std::chrono::milliseconds(500)));
  Release();
  EXPECT_TRUE(AwaitPlatformThreads(std::chrono::milliseconds(kPlayBound)))
      << "the stop ended once the share answered";
  EXPECT_EQ(UnfinishedPlatformThreads(), 0);
}

// Each picture stands twice as long as the limit: delivered with its whole time ahead, it is
// no stall, and the clip plays to its end; the last picture's time is known when the end is
// told.
TEST_F(StalledFile, ASlideShowWhosePicturesStandLongerThanTheLimitPlaysToItsEnd) {
  Play(ClipPath("slides.avi"));
  const TGraphEvent* event = FirstEvent(20000);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Code, EC_COMPLETE);
  // The platform tells the end as the last picture is shown: the time that picture still has
  // to stand is what the component holds the end for.
  const auto left = TimeLeftToPlay(backend_.Progress());
  EXPECT_GT(left, std::chrono::milliseconds(1000));
  EXPECT_LE(left, std::chrono::seconds(2));
}

}  // namespace
}  // namespace media
