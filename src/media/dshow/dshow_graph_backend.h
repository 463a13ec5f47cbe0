#pragma once

#include "media/dshow/dshow_api.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui_wait.h"
#include "framework/win32/message_window.h"
#include "media/dshow/com_ptr.h"
#include "media/dshow/dshow_filter.h"
#include "media/dshow/file_opening.h"
#include "media/dshow/renderer_maker.h"
#include "media/dshow/sample_tap.h"
#include "media/graph_backend.h"
#include "media/stall_watch.h"

namespace media {

// The message the graph posts to its component's hidden window whenever it has queued an
// event.
constexpr UINT WM_GRAPHNOTIFY = WM_APP + 1;

// The graph on DirectShow: one filter graph manager for the whole run, with a capture graph
// builder attached to it (the component's capture mode; files are rendered by the graph
// itself). The members' filters (the renderer, made by the video output chosen at
// construction, and the fixed filter) are added once and stay; each file's filters are
// built by RenderFile, which tries the filters already in the graph first, and removed again
// by Clear.
//
// The graph's events are queued by DirectShow's threads and announced with WM_GRAPHNOTIFY to
// the component's hidden window; they are taken on the UI thread, each tagged with the number
// of the file in the graph, and handed to the event sink. Events queued before a Clear are
// dropped there, so that none is told as the next file's.
//
// A file's chain is built on a thread of its own (FileOpening) while the UI thread waits with
// a bound; a graph whose build does not return within it is given up whole, with the thread
// that builds it (see Render).
//
// UI thread only, with COM initialised on it as a single-threaded apartment (PlatformStart).
class DShowGraphBackend : public GraphBackend {
 public:
  // How long Render waits for a file's chain to be built before it gives the graph up. A
  // local file is built in well under a second, one on a cold disk, a busy USB stick or a
  // share in a few seconds, and such a file must play.
  static constexpr std::chrono::milliseconds kOpenBound = std::chrono::seconds(30);

  // `stall_limit`: see CheckProgress.
  explicit DShowGraphBackend(RendererMaker make_renderer,
                             std::chrono::milliseconds open_bound = kOpenBound,
                             std::chrono::milliseconds stall_limit = StallWatch::kLimit);
  ~DShowGraphBackend() override;

  void Create(EventSink sink) override;
  RendererHandles CreateRenderer(const std::string& name) override;
  // Binds the saved device moniker the reference was read from (see moniker_binding.h); a
  // filter that is not installed, or a moniker the platform cannot load, gives none.
  GraphFilter* BindFilter(const TFilterReference& reference, const std::string& name) override;
  bool AddFilter(GraphFilter* filter) override;
  bool RemoveFilter(GraphFilter* filter) override;
  void Release() override;
  void Clear() override;
  // Builds the graph for `path` (IGraphBuilder::RenderFile) off the UI thread; a partial
  // build, with some stream left out, is a success. The picture is prerolled when the graph
  // runs. A build that has not returned when the bound has passed, or when the program is
  // asked to close, gives the graph up (GraphGivenUp) and raises VFW_E_TIMEOUT or
  // EClosingAbort.
  void Render(const std::string& path) override;
  bool GraphGivenUp() const override { return given_up_; }
  bool SetAudioVolume(int platform_volume) override;
  void Run() override;
  std::uint64_t CurrentFile() const override { return current_file_; }
  // A running file stalls by StallWatch's rule: the pictures' times come from the sample tap
  // on the video path, the running time from the moment the file was run. A graph whose file
  // stalled is given up at the next Clear, RemoveFilter or Release (GraphGivenUp), as its
  // reader may hold it for good.
  void CheckProgress() override;
  PlayProgress Progress() override;

  // The filter graph manager, for inspection by tests; null while no graph exists.
  IGraphBuilder* Graph() const { return graph_.Get(); }

 private:
  void TakeEvents();
  void DropQueuedEvents();
  bool NextQueuedEvent(long& code, LONG_PTR& param1);
  void Post(long code, LONG_PTR param1);
  bool IsMember(IBaseFilter* filter) const;
  std::vector<ComPtr<IBaseFilter>> FiltersInGraph() const;
  GraphFilter* Keep(ComPtr<IBaseFilter> filter, const std::string& name);
  void GiveUp();
  void GiveUpIfHeld();
  void StopAside();
  void PutTapOnVideoPath();

  const RendererMaker make_renderer_;
  const std::chrono::milliseconds open_bound_;
  StallWatch stall_watch_;
  // The sample grabber on the video path, made and added with each graph.
  std::unique_ptr<SampleTap> tap_;
  bool running_ = false;                            // Run succeeded for the file in the graph
  bool ended_ = false;                              // the running file has told its end
  bool stalled_ = false;                            // the file in the graph was told stalled
  std::chrono::steady_clock::time_point run_at_{};  // when the file in the graph was run
  // Woken by the opening thread; shared with it, as it may outlive the backend.
  const std::shared_ptr<framework::TUiWait> wait_ = std::make_shared<framework::TUiWait>();
  // The graph was given up with a build that had not returned: nothing calls into it again,
  // and Release only lets go of the references held here.
  bool given_up_ = false;
  // The file being opened while Render waits; null otherwise.
  std::shared_ptr<FileOpening> opening_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<ICaptureGraphBuilder2> capture_builder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  // The component's hidden window, which WM_GRAPHNOTIFY reaches; messages still queued for
  // it when it goes are dropped with it.
  std::unique_ptr<framework::MessageWindow> notify_window_;
  EventSink sink_;
  // The filters made for the graph, and the renderer's output, which borrows the renderer.
  std::vector<std::unique_ptr<DShowFilter>> made_;
  GraphFilter* renderer_ = nullptr;
  std::unique_ptr<VideoOutput> output_;
  // The audio volume asked for last, applied to every file rendered after it too.
  std::optional<int> platform_volume_;
  std::uint64_t files_rendered_ = 0;
  std::uint64_t current_file_ = 0;  // 0: no file in the graph
};

}  // namespace media
