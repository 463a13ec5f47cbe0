#include "media/dshow/dshow_graph_backend.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/win32/wide_text.h"
#include "diagnostics/diagnostics.h"
#include "media/closing_abort.h"
#include "media/dshow/moniker_binding.h"
#include "media/dshow/platform_error.h"

namespace media {

// The output the video window drives: whichever renderer shows the file in the graph. The
// window it was docked into last is what a prepared file's renderer is docked into, hidden.
class DShowGraphBackend::LiveOutput : public VideoOutput {
 public:
  explicit LiveOutput(DShowGraphBackend& backend) : backend_(backend) {}

  bool Dock(std::uintptr_t window) override {
    backend_.video_window_ = window;
    DShowVideoOutput* output = Shown();
    return output != nullptr && output->Dock(window);
  }
  void Place(framework::TSize size) override {
    if (DShowVideoOutput* output = Shown()) output->Place(size);
  }
  void Expose() override {
    if (DShowVideoOutput* output = Shown()) output->Expose();
  }
  bool InputConnected() const override {
    const DShowVideoOutput* output = Shown();
    return output != nullptr && output->InputConnected();
  }
  void Undock() override {
    if (DShowVideoOutput* output = Shown()) output->Undock();
  }
  void Abandon() override {
    if (DShowVideoOutput* output = Shown()) output->Abandon();
  }

 private:
  DShowVideoOutput* Shown() const {
    return backend_.live_ ? backend_.live_->Output() : nullptr;
  }

  DShowGraphBackend& backend_;
};

DShowGraphBackend::DShowGraphBackend(RendererMaker make_renderer,
                                     std::chrono::milliseconds open_bound,
                                     std::chrono::milliseconds stall_limit)
    : make_renderer_(make_renderer), open_bound_(open_bound), stall_watch_(stall_limit) {}

DShowGraphBackend::~DShowGraphBackend() {
  Release();
}

// Each graph announces its events and the end of its opening to the backend, which listens
// only to the graph whose file is shown for the one and to the prepared graph for the other.
std::unique_ptr<FileGraph> DShowGraphBackend::MakeGraph() {
  return std::make_unique<FileGraph>(
      [this](FileGraph& graph) {
        if (&graph == live_.get()) TakeEvents();
      },
      [this](FileGraph& graph) {
        if (&graph == spare_.get() && prepared_) FinishPreparing();
      });
}

void DShowGraphBackend::Create(EventSink sink) {
  Release();
  given_up_ = false;
  sink_ = std::move(sink);
  live_ = MakeGraph();
}

RendererHandles DShowGraphBackend::CreateRenderer(const std::string& name) {
  if (!live_) return {};
  DropSpare();
  DShowRenderer made = make_renderer_();
  if (!made.filter) return {};
  Member member{std::make_unique<DShowFilter>(made.filter, base::Widen(name)), {}, true, false};
  live_->Keep(member.handle.get(), std::move(made.filter), std::move(made.output), false);
  members_.push_back(std::move(member));
  live_output_ = std::make_unique<LiveOutput>(*this);
  return {members_.back().handle.get(), live_output_.get()};
}

GraphFilter* DShowGraphBackend::BindFilter(const TFilterReference& reference,
                                           const std::string& name) {
  if (!live_) return nullptr;
  DropSpare();
  std::vector<std::uint8_t> moniker = SavedMonikerImage(reference);
  ComPtr<IBaseFilter> filter = BindSavedMoniker(moniker);
  if (!filter) return nullptr;
  Member member{std::make_unique<DShowFilter>(filter, base::Widen(name)), std::move(moniker),
                false, false};
  live_->Keep(member.handle.get(), std::move(filter), nullptr, false);
  members_.push_back(std::move(member));
  return members_.back().handle.get();
}

DShowGraphBackend::Member* DShowGraphBackend::MemberOf(GraphFilter* filter) {
  const auto found = std::find_if(members_.begin(), members_.end(), [filter](const Member& member) {
    return member.handle.get() == filter;
  });
  return found == members_.end() ? nullptr : &*found;
}

// A second graph made before has no instance of a member added after: it is made again.
bool DShowGraphBackend::AddFilter(GraphFilter* filter) {
  Member* member = MemberOf(filter);
  if (!live_ || given_up_ || member == nullptr) return false;
  DropSpare();
  member->added = live_->Add(member->handle.get());
  return member->added;
}

bool DShowGraphBackend::RemoveFilter(GraphFilter* filter) {
  GiveUpIfHeld();
  Member* member = MemberOf(filter);
  if (member == nullptr || !live_ || given_up_) return false;
  DropSpare();
  const bool removed = live_->Remove(member->handle.get());
  if (member->renderer) live_output_.reset();
  std::erase_if(members_, [filter](const Member& made) { return made.handle.get() == filter; });
  return removed;
}

// The window system's messages are handled while a file opens, and the end of the session
// among them ends the program there and then: the graph is torn down under the opening, which
// may hold it for good. It is given up then. A file that stalled may hold its reader for good
// (a share that hangs), and stopping its graph waits for that reader: that graph is given up
// too, and stopped on a thread of its own.
void DShowGraphBackend::GiveUpIfHeld() {
  if (!live_ || given_up_) return;
  if (!live_->OpeningSettled()) {
    GiveUp();
  } else if (stalled_) {
    live_->StopAside();
    GiveUp();
  }
}

// The renderer's window leaves the video window without a call into the renderer, which the
// build may hold.
void DShowGraphBackend::GiveUp() {
  given_up_ = true;
  if (!live_) return;
  live_->GiveUp();
  if (live_->Output() != nullptr) live_->Output()->Abandon();
}

// The second graph goes, with the file it holds; one whose build has not returned is left to
// it.
void DShowGraphBackend::DropSpare() {
  if (spare_ && !spare_->OpeningSettled()) spare_->GiveUp();
  spare_.reset();
  prepared_ = false;
  retiring_ = false;
}

// Events stop first, so that no event reaches a window or graph that has gone (each graph
// stops its own). A graph given up is not called: only the references held here go.
void DShowGraphBackend::Release() {
  GiveUpIfHeld();
  DropSpare();
  live_.reset();
  live_output_.reset();
  members_.clear();
  running_ = false;
  stalled_ = false;
  unlink_pending_ = false;
  sink_ = nullptr;
  numbers_.Leave();
}

void DShowGraphBackend::Clear() {
  GiveUpIfHeld();
  if (!live_ || given_up_) return;
  running_ = false;
  FinishRetiring();
  if (prepared_) {
    live_->Stop();
    live_->DropQueuedEvents();
    unlink_pending_ = true;
  } else {
    live_->Unlink();
  }
  numbers_.Leave();
}

void DShowGraphBackend::UnlinkPending() {
  if (!std::exchange(unlink_pending_, false) || !live_ || given_up_) return;
  live_->Unlink();
}

// The cycle's RenderFile was once a plain call that built the file's graph on the UI thread
// and returned when it was built. A build can hang for good (a parser that never gives up on a file
// whose pictures are garbage, a share that stops answering), and the UI thread would hang with
// it: the window no longer paints, close requests and the end of the session go unanswered.
// So the build runs on a thread of its own and the UI thread waits for it, bounded, still
// answering the window system (TUiWait); a build that does not return in time counts as a file
// that cannot be rendered, and its graph is given up whole.
void DShowGraphBackend::Render(const std::string& path) {
  if (!live_ || given_up_) return;
  numbers_.Leave();
  stalled_ = false;
  FinishRetiring();
  UnlinkPending();
  live_->Open(base::Widen(path), wait_);
  const std::optional<GraphFailure> failure = WaitForTurn(
      live_->Opening(), [this] { return !live_ || given_up_; }, [this] { GiveUp(); });
  live_->ForgetOpening();
  if (failure) throw EDirectShowException(failure->Code, failure->Text);
  live_->PutTapOnVideoPath();
  numbers_.Enter();
  if (platform_volume_) SetAudioVolume(*platform_volume_);
}

// A file's turn, whether it was opened at its turn or prepared ahead: its opening is waited for
// by the one rule for both (OpeningTurn), bounded from now, the window system answered
// meanwhile. Returns the opening's failure, none when the file is ready. An opening that has
// not settled once the bound has passed, or when the program is asked to close, or whose graph
// went meanwhile (`gone`: the end of the session tears the graph down inside the wait), is
// given up (`give_up`) and raises VFW_E_TIMEOUT or EClosingAbort.
std::optional<GraphFailure> DShowGraphBackend::WaitForTurn(std::shared_ptr<FileOpening> opening,
                                                           const std::function<bool()>& gone,
                                                           const std::function<void()>& give_up) {
  using Verdict = OpeningTurn::Verdict;
  OpeningTurn& turn = opening->Turn();
  turn.Begin(std::chrono::steady_clock::now(), open_bound_);
  const auto settled = [&] {
    return gone() || turn.At(std::chrono::steady_clock::now()) != Verdict::kWaiting;
  };
  const auto waited = wait_->Wait(settled, turn.Deadline());
  const Verdict verdict = turn.At(std::chrono::steady_clock::now());
  if (!gone() && verdict == Verdict::kReady) return std::nullopt;
  if (!gone() && verdict == Verdict::kFailed) return turn.Failure();
  give_up();
  if (verdict == Verdict::kTimedOut && waited != framework::TUiWait::Outcome::kClosing) {
    CheckPlatform(VFW_E_TIMEOUT);
  }
  throw EClosingAbort();
}

// The second graph is made once and kept: after a change it holds the file before, and is
// emptied to take the next. Made again only after it was dropped (a build that never
// returned, a change of members).
std::unique_ptr<FileGraph> DShowGraphBackend::MakeSpare() {
  std::unique_ptr<FileGraph> graph = MakeGraph();
  if (!graph->Graph()) return nullptr;
  for (Member& member : members_) {
    if (member.renderer) {
      DShowRenderer made = make_renderer_();
      if (!made.filter) return nullptr;
      graph->Keep(member.handle.get(), std::move(made.filter), std::move(made.output),
                  member.added);
    } else {
      ComPtr<IBaseFilter> filter = BindSavedMoniker(member.moniker);
      if (!filter) return nullptr;
      graph->Keep(member.handle.get(), std::move(filter), nullptr, member.added);
    }
  }
  return graph;
}

bool DShowGraphBackend::Prepare(const std::string& path) {
  if (!live_ || given_up_) return false;
  DropPrepared();
  FinishRetiring();
  if (!spare_) spare_ = MakeSpare();
  if (!spare_) return false;
  prepared_ = true;
  spare_ready_ = false;
  spare_usable_ = false;
  prepared_path_ = path;
  const PlayProgress progress = Progress();
  std::chrono::milliseconds delay{0};
  if (progress.duration && progress.running) {
    delay = std::chrono::duration_cast<std::chrono::milliseconds>(
        *progress.duration - *progress.running - kPrepareLead);
  }
  spare_->OpenAfter(base::Widen(path), wait_, delay);
  return true;
}

// A build that has not returned holds its graph: the graph goes with it. A settled one is
// emptied for the next file; a graph that cannot be emptied goes too.
void DShowGraphBackend::DropPrepared() {
  if (!prepared_ || !spare_) return;
  prepared_ = false;
  spare_->CancelPending();
  if (!spare_->OpeningSettled()) {
    DropSpare();
    return;
  }
  spare_->ForgetOpening();
  try {
    spare_->Unlink();
  } catch (const EDirectShowException&) {
    DropSpare();
  }
}

// UI thread, once the prepared file's build has returned. A build that failed is left as it is,
// its failure told at its turn. Otherwise the prepared graph takes the steps Render and the
// video window take for a file, but with the renderer hidden, and its sound silent until its
// turn; it is paused at its turn (see ShowPreparedPicture). Nothing here is told:
// a step that fails leaves the file to be rendered afresh at its turn, as it would have been.
void DShowGraphBackend::FinishPreparing() {
  if (!spare_ || !prepared_ || spare_ready_ || !spare_->OpeningSettled() ||
      spare_->Opening() == nullptr) {
    return;
  }
  spare_ready_ = true;
  if (spare_->Opening()->Turn().Outcome().Now() != OpeningOutcome::State::kReady) return;
  try {
    spare_->PutTapOnVideoPath();
    if (DShowVideoOutput* output = spare_->Output()) output->DockHidden(video_window_);
    if (const auto audio = spare_->Graph().As<IBasicAudio>(IID_IBasicAudio)) {
      audio->put_Volume(-10000);
    }
    spare_usable_ = true;
  } catch (const EDirectShowException&) {
    spare_usable_ = false;
  }
}

void DShowGraphBackend::RenderPrepared() {
  if (!prepared_ || !spare_) GraphBackend::RenderPrepared();
  if (!live_ || given_up_) return;
  numbers_.Leave();
  stalled_ = false;
  FinishRetiring();
  spare_->OpenNow();
  const std::optional<GraphFailure> failure = WaitForTurn(
      spare_->Opening(), [this] { return !spare_ || !live_ || given_up_; },
      [this] {
        DropSpare();
        if (live_ && !given_up_) UnlinkPending();
      });
  FinishPreparing();
  prepared_ = false;
  spare_->ForgetOpening();
  if (failure || !spare_usable_) {
    try {
      spare_->Unlink();
    } catch (const EDirectShowException&) {
      DropSpare();
    }
    UnlinkPending();
    if (failure) throw EDirectShowException(failure->Code, failure->Text);
    Render(prepared_path_);
    return;
  }
  ChangeGraphs();
  numbers_.Enter();
  if (platform_volume_) SetAudioVolume(*platform_volume_);
}

// The prepared graph becomes the graph whose file is shown, and the members' handles stand for
// its instances; its events queued so far are told from now on, as this file's. The graph of
// the file before keeps its renderer showing until Run.
void DShowGraphBackend::ChangeGraphs() {
  std::swap(live_, spare_);
  for (Member& member : members_) member.handle->Use(live_->InstanceOf(member.handle.get()));
  retiring_ = true;
  unlink_pending_ = false;
  live_->AnnounceEvents();
}

// The prepared file is built, but not yet paused: the platform's renderer draws a picture
// only as it takes it, and a picture taken while its window is hidden is never drawn (Wine's
// renderer does not draw it again when the window shows, nor does taking a paused file back
// to its start work there with sound: the file then never runs). So the file is paused only
// now that its renderer shows (the video window docked it as the file started to play): it
// draws the first picture as it takes it. The renderer of the file before still shows until
// then, so that no black shows between. The wait for the first picture is bounded: a picture
// that comes later shows as the file runs.
void DShowGraphBackend::ShowPreparedPicture() {
  if (!retiring_) return;
  if (SUCCEEDED(live_->Control()->Pause())) {
    OAFilterState state{};
    live_->Control()->GetState(static_cast<LONG>(kFirstPictureWait.count()), &state);
  }
  if (spare_ && spare_->Output() != nullptr) spare_->Output()->Hide();
}

// The renderer of the file before was hidden once the new one showed its picture; its graph
// is emptied now, for the next file. One that cannot be emptied is dropped.
void DShowGraphBackend::FinishRetiring() {
  if (!std::exchange(retiring_, false) || !spare_) return;
  if (DShowVideoOutput* output = spare_->Output()) output->Hide();
  try {
    spare_->Unlink();
  } catch (const EDirectShowException&) {
    DropSpare();
  }
}

// The graph's audio control reaches every audio renderer of the file; a file without one
// refuses the volume.
bool DShowGraphBackend::SetAudioVolume(int platform_volume) {
  platform_volume_ = platform_volume;
  if (!live_ || given_up_) return false;
  ComPtr<IBasicAudio> audio = live_->Graph().As<IBasicAudio>(IID_IBasicAudio);
  return audio && SUCCEEDED(audio->put_Volume(platform_volume));
}

void DShowGraphBackend::Run() {
  if (!live_ || given_up_) return;
  ended_ = false;
  ShowPreparedPicture();
  run_at_ = std::chrono::steady_clock::now();
  stall_watch_.Started(run_at_);
  CheckPlatform(live_->Control()->Run());
  running_ = true;
  FinishRetiring();
}

// A file that has stopped delivering without an end or an error (a share that hangs) would
// hold the show for good: once it stalls it counts as an error while playing, once, and the
// next file starts.
void DShowGraphBackend::CheckProgress() {
  if (!running_ || ended_ || given_up_) return;
  if (!stall_watch_.Stalled(Progress(), std::chrono::steady_clock::now())) return;
  running_ = false;
  stalled_ = true;
  TGraphEvent event{EC_ERROR_STILLPLAYING, VFW_E_TIMEOUT, "The file stopped delivering data.",
                    numbers_.Current()};
  ::diagnostics::GraphEvent(EventCodeName(event.Code), event.Code, event.File, event.Param1,
                            event.Text);
  if (sink_) sink_(std::move(event));
}

namespace {

std::optional<PlayProgress::Time> StreamTime(HRESULT result, LONGLONG time) {
  if (FAILED(result)) return std::nullopt;
  return PlayProgress::Time(time * 100);
}

}  // namespace

// The file's running time is taken from the moment it was run: the graph's position is no
// measure of it, as the renderer may report the time of the picture it shows (Wine's does),
// which stands for as long as a slide stands. For the same reason no position is told, and
// a stall is known by its pictures' times alone.
PlayProgress DShowGraphBackend::Progress() {
  if (!live_ || given_up_ || numbers_.Current() == 0) return {};
  PlayProgress progress;
  if (const ComPtr<IMediaSeeking> seeking = live_->Graph().As<IMediaSeeking>(IID_IMediaSeeking)) {
    LONGLONG time = 0;
    // A length of nothing is the graph not knowing it (Wine's says so).
    if (SUCCEEDED(seeking->GetDuration(&time)) && time > 0)
      progress.duration = StreamTime(S_OK, time);
  }
  progress.running = std::chrono::steady_clock::now() - run_at_;
  if (live_->Tap() != nullptr) progress.delivered = live_->Tap()->Delivered();
  return progress;
}

namespace {

// What the component hears of a graph event: the events that a listener or a handler of it
// acts on, and nothing of the others. A streaming error that stopped the file (a source that
// failed to read, a filter that gave up) is told as an error while playing, with its status:
// the file is abandoned and the show goes on, as it does for any error while a file plays;
// passed over, it would leave the show on the file's last picture for good.
std::optional<long> ComponentEvent(long code) {
  switch (code) {
    case EC_COMPLETE:
    case EC_ERROR_STILLPLAYING:
    case EC_PALETTE_CHANGED:
      return code;
    case EC_ERRORABORT:
    case EC_STREAM_ERROR_STOPPED:
      return EC_ERROR_STILLPLAYING;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The graph whose file is shown announced its events: every queued event is taken, without
// waiting, until none is left. An event with no file in the graph is stale.
void DShowGraphBackend::TakeEvents() {
  long code = 0;
  LONG_PTR param1 = 0;
  while (live_ && live_->NextQueuedEvent(code, param1)) {
    const std::optional<long> told = ComponentEvent(code);
    if (told == EC_COMPLETE) ended_ = true;
    if (told && numbers_.Current() != 0) Post(*told, param1);
  }
}

void DShowGraphBackend::Post(long code, LONG_PTR param1) {
  const auto result = static_cast<HRESULT>(param1);
  TGraphEvent event{code, result, result < 0 ? PlatformErrorText(result) : std::string(),
                    numbers_.Current()};
  ::diagnostics::GraphEvent(EventCodeName(code), code, event.File, event.Param1, event.Text);
  if (sink_) sink_(std::move(event));
}

}  // namespace media
