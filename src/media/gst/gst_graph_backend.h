#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/close_request.h"
#include "framework/ui_wait.h"
#include "media/graph_backend.h"
#include "media/gst/decoder_choice.h"
#include "media/gst/file_session.h"
#include "media/gst/graph_members.h"
#include "media/gst/platform_error.h"
#include "media/gst/progress_watch.h"
#include "media/gst/renderer_maker.h"
#include "media/gst/time_line.h"
#include "media/opening_outcome.h"
#include "media/opening_turn.h"

namespace media {

// The graph on GStreamer: one pipeline for the whole run, with the members' elements in it
// (GstGraphMembers). Each file gets a bin of its own: a uridecodebin whose decoded video goes
// through the filters that link to the renderer (which converts and stretches it to its
// window), and whose audio goes through a volume element to a silent, clocked audio sink
// chosen here rather than probed. Between files the pipeline stays PAUSED and the members'
// pads are flushed, so the renderer keeps the last picture.
//
// Every file is opened as a session (GstFileSession): in a pipeline of its own, on a thread of
// GStreamer's own, never on the UI thread (opening can block for as long as the file's storage
// does not answer; see FileChain and ChainTie), and taken to its first picture, held there. At
// its turn the session's chain moves into the graph's pipeline and its picture goes on to the
// renderer. Render opens the session at the turn; Prepare opens it ahead, while the file before
// plays, so that the turn only moves it in. A running file is watched for stalls
// (GstProgressWatch).
//
// Every bus message of the graph's pipeline is handled in the bus sync handler on the thread
// that posted it, by one dispatch on its type; nothing is left on the bus. Events carry the
// number of the file they belong to (FileNumbers). A file's end is told as soon as its sinks
// have all it has (Delivered), and the file that runs right after goes on on its time
// (GstTimeLine).
class GstGraphBackend : public GraphBackend {
 public:
  // How long a running file may go on without progress before it counts as stalled; see
  // CheckProgress.
  static constexpr std::chrono::milliseconds kStallLimit = StallWatch::kLimit;
  // How long Render waits for the file's first picture and sound before it gives up. A local
  // file prerolls in well under a second, one on a cold disk or a busy USB stick in a few
  // seconds, and such a file must play; the bound is for files that never answer, such as one
  // whose demuxer fails while the decoder bin is still setting it up (the bin then swallows the
  // demuxer's error). The UI thread waits meanwhile, but not once the program is to close.
  static constexpr std::chrono::milliseconds kPrerollTimeout = OpeningTurn::kLimit;
  // How long the earlier files' chains may wait for the new file's first picture before they
  // are stopped anyway.
  static constexpr std::chrono::milliseconds kRetiredGrace{100};
  // How long before the end of a file's last picture its end is told; see EndLead.
  static constexpr std::chrono::milliseconds kEndLead{10};

  // `make_renderer`: the video output's renderer (MakeXRenderer, or MakeNullRenderer to run
  // without a display). `stall_limit`: see CheckProgress. `closing`: whether the program is
  // asked to close; any thread-safe predicate, cheap enough to ask every
  // TUiWait::kClosingLook.
  // `preroll_timeout`: kPrerollTimeout, shorter in tests. `end_lead`: kEndLead, longer in
  // tests.
  explicit GstGraphBackend(RendererMaker make_renderer,
                           std::chrono::milliseconds stall_limit = kStallLimit,
                           std::function<bool()> closing = framework::CloseRequested,
                           std::chrono::milliseconds preroll_timeout = kPrerollTimeout,
                           std::chrono::milliseconds end_lead = kEndLead);
  ~GstGraphBackend() override;

  void Create(EventSink sink) override;
  RendererHandles CreateRenderer(const std::string& name) override;
  GraphFilter* BindFilter(const TFilterReference& reference, const std::string& name) override;
  bool AddFilter(GraphFilter* filter) override;
  bool RemoveFilter(GraphFilter* filter) override;
  // Release, Clear and Render never wait for a file whose opening has not returned.
  void Release() override;
  void Clear() override;
  // Also raises EClosingAbort, with the file left out of the graph, when the program is asked
  // to close while the file's first picture is waited for.
  void Render(const std::string& path) override;
  // The prepared file's opening is not waited for by Prepare nor by DropPrepared. Its wait for
  // the first picture is bounded as Render's, from its turn: a file prepared ahead is never
  // given less time than one opened at its turn, nor told a failure that file would not have.
  bool Prepare(const std::string& path) override;
  void DropPrepared() override;
  void RenderPrepared() override;
  bool SetAudioVolume(int platform_volume) override;
  void Run() override;
  std::uint64_t CurrentFile() const override;
  // A running file stalls by StallWatch's rule, with the stall limit given at construction.
  void CheckProgress() override;
  PlayProgress Progress() override;
  // A change takes 1 to 2 ms; the lead leaves it room on a busy machine, and keeps the turn's
  // decision within that time of the end.
  std::chrono::milliseconds EndLead() const override { return time_line_.Lead(); }

  // The pipeline, for inspection by tests; null while no graph exists.
  GstElement* Pipeline() const { return members_.Pipeline(); }
  // For tests: `watch` is called on the UI thread with the bin of each file's chain as it is
  // made, before the file is opened.
  void WatchChains(std::function<void(GstElement*)> watch) { watch_chains_ = std::move(watch); }

 private:
  // What is known of the file in the graph; guarded by mutex_.
  struct FileState {
    std::uint64_t number = 0;   // 0: no file
    bool prerolled = false;     // Render has returned successfully
    bool preroll_done = false;  // the pipeline reached PAUSED with this file
    std::optional<GraphFailure> preroll_error;
    // The file's sound, from its entry; null for a file without sound.
    const DeliveryMark* sound = nullptr;
    bool ended = false;  // its end was told
  };
  enum class Preroll { kDone, kFailed, kClosing };

  // The bus sync handler: the one dispatch of the pipeline's messages, on the posting thread.
  static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  void PrerollDone();
  void Delivered();
  void Ended();
  void Failed(const GraphFailure& error);

  std::unique_ptr<GstFileSession> OpenSession(const std::string& path);
  void TakeTurn(std::unique_ptr<GstFileSession> session);
  void Enter(std::unique_ptr<GstFileSession> session);
  void LinkPicture(GstPad* video);
  void PrerollFailed(GraphFailure error);
  void Post(long code, const GraphFailure& error);
  framework::TUiWait::Outcome WaitForTurn(const std::function<bool()>& settled,
                                          std::chrono::steady_clock::time_point asked,
                                          std::chrono::steady_clock::time_point deadline);
  static Preroll Unsettled(framework::TUiWait::Outcome outcome, GraphFailure& failure);
  Preroll WaitForOpening(GstFileSession& session, std::chrono::steady_clock::time_point asked,
                         GraphFailure& failure);
  Preroll WaitForPreroll(std::chrono::steady_clock::time_point asked,
                         std::chrono::steady_clock::time_point deadline, GraphFailure& failure);
  void DropFile();
  void DetachFile();
  void StopRetired();

  GstGraphMembers members_;  // UI thread
  EventSink sink_;
  std::function<void(GstElement*)> watch_chains_;
  // Shared with every decoder it serves, which may outlive the graph (see ChainTie).
  std::shared_ptr<DecoderChoice> decoder_choice_ = std::make_shared<DecoderChoice>();
  // The graph's volume, which a file's sound takes when the file enters the graph; until then
  // its sound is silent, the sample that prerolls it included (see GstFileSession).
  std::atomic<int> platform_volume_{-10000};
  GstProgressWatch progress_;
  GstTimeLine time_line_;
  const std::function<bool()> closing_;
  const std::chrono::milliseconds preroll_timeout_;

  mutable std::mutex mutex_;
  // Woken whenever the preroll outcome of the file in the graph, or the opening of a session,
  // changes.
  framework::TUiWait preroll_wait_;
  FileState file_;
  FileNumbers numbers_;
  // The session of the file in the graph, and whether CheckProgress found it stalled; UI thread.
  std::unique_ptr<GstFileSession> current_;
  bool chain_stalled_ = false;
  // The session of the file prepared ahead; UI thread.
  std::unique_ptr<GstFileSession> prepared_;
  // Sessions of earlier files, out of the pipeline and cut off from its members, whose threads
  // are stopped once the next file runs; UI thread. Neither chains whose opening has not
  // returned (see ChainTie) nor stalled ones (see DetachFile) are stopped here.
  std::vector<std::unique_ptr<GstFileSession>> retired_;
};

}  // namespace media
