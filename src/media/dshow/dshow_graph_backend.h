#pragma once

#include "media/dshow/dshow_api.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui_wait.h"
#include "media/dshow/dshow_filter.h"
#include "media/dshow/file_graph.h"
#include "media/dshow/renderer_maker.h"
#include "media/graph_backend.h"
#include "media/opening_outcome.h"
#include "media/opening_turn.h"
#include "media/stall_watch.h"

namespace media {

// The graph on DirectShow: a filter graph manager (FileGraph) whose file is shown, and beside
// it, once a file is prepared, a second one where the next file is built, with instances of
// its own of the members' filters (the renderer, made by the video output chosen at
// construction, and the fixed filter, bound again) and of the sample tap. The handles the
// members hold stand for the instances in the graph whose file is shown. At the file's turn
// the two graphs change places: the prepared one's renderer shows, takes its first picture
// and runs, and the one before is hidden and emptied after, to take the file after next.
//
// The graph's events are queued by DirectShow's threads and announced to each graph's own
// hidden window; they are taken on the UI thread from the graph whose file is shown, each
// tagged with the number of that file, and handed to the event sink. A prepared graph's events
// wait in its queue until its turn; events queued before a Clear are dropped, so that none is
// told as another file's.
//
// A file's chain is built on a thread of its own (FileOpening): at its turn the UI thread
// waits for it, bounded from the turn by the same rule whether the file was prepared or not
// (OpeningTurn); a graph whose build does not return within it is given up whole, with the
// thread that builds it (see Render). A prepared file's build does not hold the UI thread at
// all until its turn.
//
// UI thread only, with COM initialised on it as a single-threaded apartment (PlatformStart).
class DShowGraphBackend : public GraphBackend {
 public:
  // How long a file's turn waits for its chain to be built before it gives the graph up.
  static constexpr std::chrono::milliseconds kOpenBound = OpeningTurn::kLimit;

  // How long before the end of the file that plays the next file's preparation begins. Opened
  // ahead, a file is held open, and on Windows a file held open cannot be replaced or
  // deleted: an operator copying a new version over the next file, an antivirus scan or a
  // copy that holds it for a moment, find it free until then. Wine builds a file's chain in
  // 100 to 250 ms and takes it to its first picture in less.
  static constexpr std::chrono::milliseconds kPrepareLead = std::chrono::seconds(1);
  // How long a prepared file's first picture is waited for at its turn.
  static constexpr std::chrono::milliseconds kFirstPictureWait{500};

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
  // With a file prepared, the file's filters stay linked, stopped, until the next file is
  // rendered: a renderer's window control answers only while it is linked, and the renderer
  // is hidden only once the prepared file's picture shows.
  // A graph whose file stalled is not cleared but given up (GraphGivenUp) and stopped on a
  // thread of its own: its reader may never answer again.
  void Clear() override;
  // Builds the graph for `path` (IGraphBuilder::RenderFile) off the UI thread; a partial
  // build, with some stream left out, is a success. The picture is prerolled when the graph
  // runs. A build that has not returned when the bound has passed, or when the program is
  // asked to close, gives the graph up (GraphGivenUp) and raises VFW_E_TIMEOUT or
  // EClosingAbort.
  void Render(const std::string& path) override;
  bool GraphGivenUp() const override { return given_up_; }
  // Builds `path` into the second graph, its renderer docked hidden in the video window and
  // its sound silent, ready to be paused and run at its turn. The build begins
  // kPrepareLead before the end of the file that plays (at once where its length is not
  // known). False where the second graph's members cannot be made.
  bool Prepare(const std::string& path) override;
  void DropPrepared() override;
  // Waits, as Render does, for a build still under way (begun now if it was still held back),
  // bounded from now, the file's turn, however early its build began: it is never given less
  // time than Render would give it, and its failure is told here, as Render's. A build that
  // does not return in time gives up the second graph alone, and the graph of the file before
  // stays. A prepared graph that could not be made ready renders the file afresh.
  void RenderPrepared() override;
  bool SetAudioVolume(int platform_volume) override;
  // After a change of graphs, the renderer of the file before is hidden once the new one
  // (the video window docks it, shown, as the file starts to play) has drawn its first
  // picture, and its graph is emptied.
  void Run() override;
  std::uint64_t CurrentFile() const override { return numbers_.Current(); }
  // A running file stalls by StallWatch's rule: the pictures' times come from the sample tap
  // on the video path, the running time from the moment the file was run.
  void CheckProgress() override;
  PlayProgress Progress() override;

  // The filter graph manager whose file is shown, for inspection by tests; null while no
  // graph exists.
  IGraphBuilder* Graph() const { return live_ ? live_->Graph().Get() : nullptr; }

 private:
  class LiveOutput;
  // A member's filter: its handle, and how another instance of it is made.
  struct Member {
    std::unique_ptr<DShowFilter> handle;
    std::vector<std::uint8_t> moniker;  // the fixed filter's saved moniker; empty for the renderer
    bool renderer = false;
    bool added = false;
  };

  std::unique_ptr<FileGraph> MakeGraph();
  std::unique_ptr<FileGraph> MakeSpare();
  Member* MemberOf(GraphFilter* filter);
  std::optional<GraphFailure> WaitForTurn(std::shared_ptr<FileOpening> opening,
                                          const std::function<bool()>& gone,
                                          const std::function<void()>& give_up);
  void TakeEvents();
  void Post(long code, LONG_PTR param1);
  void GiveUp();
  void GiveUpIfHeld();
  void DropSpare();
  void UnlinkPending();
  void FinishPreparing();
  void ShowPreparedPicture();
  void FinishRetiring();
  void ChangeGraphs();

  const RendererMaker make_renderer_;
  const std::chrono::milliseconds open_bound_;
  StallWatch stall_watch_;
  bool running_ = false;                            // Run succeeded for the file in the graph
  bool ended_ = false;                              // the running file has told its end
  bool stalled_ = false;                            // the file in the graph was told stalled
  std::chrono::steady_clock::time_point run_at_{};  // when the file in the graph was run
  // Woken by the opening threads; shared with them, as they may outlive the backend.
  const std::shared_ptr<framework::TUiWait> wait_ = std::make_shared<framework::TUiWait>();
  // The graph was given up with a build that had not returned: nothing calls into it again,
  // and Release only lets go of the references held here.
  bool given_up_ = false;
  EventSink sink_;
  std::vector<Member> members_;
  // The renderer's output as the video window drives it: the output of the renderer in the
  // graph whose file is shown. The video window it was docked into last.
  std::unique_ptr<LiveOutput> live_output_;
  std::uintptr_t video_window_ = 0;
  // The graph whose file is shown; the second graph, idle, holding the prepared file, or
  // holding the file before until it is hidden (retiring_).
  std::unique_ptr<FileGraph> live_;
  std::unique_ptr<FileGraph> spare_;
  bool prepared_ = false;      // spare_ holds the prepared file
  bool spare_ready_ = false;   // ... its opening settled and the steps after it taken
  bool spare_usable_ = false;  // ... and those steps succeeded
  std::string prepared_path_;
  bool unlink_pending_ = false;  // Clear left the file's filters of live_ linked
  bool retiring_ = false;        // spare_ holds the file before, still shown
  // The audio volume asked for last, applied to every file rendered after it too.
  std::optional<int> platform_volume_;
  FileNumbers numbers_;  // the files shown, one after another
};

}  // namespace media
