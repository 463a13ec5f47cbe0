#include "media/dshow/dshow_graph_backend.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "base/win32/wide_text.h"
#include "diagnostics/diagnostics.h"
#include "framework/catch_point.h"
#include "media/closing_abort.h"
#include "media/dshow/moniker_binding.h"
#include "media/dshow/pins.h"
#include "media/dshow/platform_error.h"

namespace media {

DShowGraphBackend::DShowGraphBackend(RendererMaker make_renderer,
                                     std::chrono::milliseconds open_bound,
                                     std::chrono::milliseconds stall_limit)
    : make_renderer_(make_renderer), open_bound_(open_bound), stall_watch_(stall_limit) {}

DShowGraphBackend::~DShowGraphBackend() {
  Release();
}

// The results of creating the graph and setting up its events are not examined: a graph that
// could not be made fails at its first use.
void DShowGraphBackend::Create(EventSink sink) {
  Release();
  given_up_ = false;
  sink_ = std::move(sink);
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                   graph_.PutVoid());
  CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                   IID_ICaptureGraphBuilder2, capture_builder_.PutVoid());
  if (capture_builder_ && graph_) capture_builder_->SetFiltergraph(graph_.Get());
  control_ = graph_.As<IMediaControl>(IID_IMediaControl);
  events_ = graph_.As<IMediaEventEx>(IID_IMediaEventEx);
  // An exception that leaves the taking goes to the application with the graph as sender;
  // none crosses the window procedure.
  notify_window_ = std::make_unique<framework::MessageWindow>([this](UINT msg, WPARAM, LPARAM) {
    if (msg != WM_GRAPHNOTIFY) return false;
    framework::CatchPoint("FilterGraph", [this] { TakeEvents(); });
    return true;
  });
  if (events_) {
    events_->SetNotifyWindow(reinterpret_cast<OAHWND>(notify_window_->Handle()), WM_GRAPHNOTIFY, 0);
  }
  tap_ = std::make_unique<SampleTap>();
  if (graph_ && tap_->Filter()) graph_->AddFilter(tap_->Filter().Get(), L"Sample Tap");
}

RendererHandles DShowGraphBackend::CreateRenderer(const std::string& name) {
  DShowRenderer made = make_renderer_();
  if (!made.filter) return {};
  output_ = std::move(made.output);
  renderer_ = Keep(std::move(made.filter), name);
  return {renderer_, output_.get()};
}

GraphFilter* DShowGraphBackend::BindFilter(const TFilterReference& reference,
                                           const std::string& name) {
  ComPtr<IBaseFilter> filter = BindSavedMoniker(SavedMonikerImage(reference));
  return filter ? Keep(std::move(filter), name) : nullptr;
}

GraphFilter* DShowGraphBackend::Keep(ComPtr<IBaseFilter> filter, const std::string& name) {
  made_.push_back(std::make_unique<DShowFilter>(std::move(filter), base::Widen(name)));
  return made_.back().get();
}

bool DShowGraphBackend::AddFilter(GraphFilter* filter) {
  if (!graph_ || given_up_ || filter == nullptr) return false;
  const auto* made = static_cast<const DShowFilter*>(filter);
  return SUCCEEDED(graph_->AddFilter(made->Filter(), made->Name().c_str()));
}

bool DShowGraphBackend::RemoveFilter(GraphFilter* filter) {
  GiveUpIfHeld();
  IBaseFilter* object = FilterOf(filter);
  if (object == nullptr || given_up_) return false;
  object->Stop();
  const bool removed = graph_ && SUCCEEDED(graph_->RemoveFilter(object));
  if (filter == renderer_) {
    output_.reset();
    renderer_ = nullptr;
  }
  std::erase_if(made_, [filter](const auto& made) { return made.get() == filter; });
  return removed;
}

// The window system's messages are handled while a file opens, and the end of the session
// among them ends the program there and then: the graph is torn down under the opening, which
// may hold it for good. It is given up then. A file that stalled may hold its reader for good
// (a share that hangs), and stopping its graph waits for that reader: that graph is given up
// too, and stopped on a thread of its own.
void DShowGraphBackend::GiveUpIfHeld() {
  if (opening_ && !opening_->Settled()) {
    GiveUp();
  } else if (stalled_ && !given_up_) {
    StopAside();
    GiveUp();
  }
}

// The thread holds references of its own to the graph, so that it is released there, after
// its stop, if that ever returns; the graph manager may be called from any thread.
void DShowGraphBackend::StopAside() {
  std::thread([control = control_, graph = graph_]() mutable {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (control) control->Stop();
    control.Reset();
    graph.Reset();
    CoUninitialize();
  }).detach();
}

// Events stop first, so that no WM_GRAPHNOTIFY reaches a window or graph that has gone. A
// graph given up is not called: only the references held here go.
void DShowGraphBackend::Release() {
  GiveUpIfHeld();
  if (events_ && !given_up_) events_->SetNotifyWindow(0, 0, 0);
  if (control_ && !given_up_) control_->Stop();
  notify_window_.reset();
  output_.reset();
  renderer_ = nullptr;
  made_.clear();
  tap_.reset();
  running_ = false;
  stalled_ = false;
  events_.Reset();
  control_.Reset();
  capture_builder_.Reset();
  graph_.Reset();
  sink_ = nullptr;
  current_file_ = 0;
}

void DShowGraphBackend::Clear() {
  GiveUpIfHeld();
  if (!graph_ || given_up_) return;
  running_ = false;
  CheckPlatform(control_->Stop());
  for (const ComPtr<IBaseFilter>& filter : FiltersInGraph()) {
    DisconnectPins(graph_.Get(), filter.Get());
    if (!IsMember(filter.Get())) CheckPlatform(graph_->RemoveFilter(filter.Get()));
  }
  DropQueuedEvents();
  current_file_ = 0;
}

// The cycle's RenderFile was once a plain call that built the file's graph on the UI thread
// and returned when it was built. A build can hang for good (a parser that never gives up on a file
// whose pictures are garbage, a share that stops answering), and the UI thread would hang with
// it: the window no longer paints, close requests and the end of the session go unanswered.
// So the build runs on a thread of its own and the UI thread waits for it, bounded, still
// answering the window system (TUiWait); a build that does not return in time counts as a file
// that cannot be rendered, and its graph is given up whole.
void DShowGraphBackend::Render(const std::string& path) {
  if (!graph_ || given_up_) return;
  current_file_ = 0;
  stalled_ = false;
  if (tap_) tap_->Forget();
  opening_ = FileOpening::Start(graph_, base::Widen(path), wait_,
                                std::chrono::steady_clock::now() + open_bound_);
  const auto outcome = wait_->Wait([this] { return !opening_ || opening_->Settled(); },
                                   std::chrono::steady_clock::now() + open_bound_);
  if (outcome != framework::TUiWait::Outcome::kSettled || given_up_) {
    GiveUp();
    if (outcome == framework::TUiWait::Outcome::kTimedOut) CheckPlatform(VFW_E_TIMEOUT);
    throw EClosingAbort();
  }
  const HRESULT result = std::exchange(opening_, nullptr)->Result();
  CheckPlatform(result);
  PutTapOnVideoPath();
  current_file_ = ++files_rendered_;
  if (platform_volume_) SetAudioVolume(*platform_volume_);
}

namespace {

ComPtr<IPin> PinOf(IBaseFilter* filter, PIN_DIRECTION wanted) {
  ComPtr<IPin> found;
  ForEachPin(filter, [&](IPin* pin) {
    PIN_DIRECTION direction{};
    if (!found && pin->QueryDirection(&direction) == S_OK && direction == wanted) {
      pin->AddRef();
      *found.Put() = pin;
    }
  });
  return found;
}

}  // namespace

// The file's building does not try the tap (it looks for a way to the renderer only through
// filters that convert): the tap goes in front of the renderer here, taking the pictures as
// the renderer would. Where it does not connect, the pictures go to the renderer as built.
void DShowGraphBackend::PutTapOnVideoPath() {
  if (!tap_ || !tap_->Filter() || renderer_ == nullptr) return;
  const ComPtr<IPin> renderer_in = PinOf(FilterOf(renderer_), PINDIR_INPUT);
  const ComPtr<IPin> tap_in = PinOf(tap_->Filter().Get(), PINDIR_INPUT);
  const ComPtr<IPin> tap_out = PinOf(tap_->Filter().Get(), PINDIR_OUTPUT);
  ComPtr<IPin> upstream;
  if (!renderer_in || !tap_in || !tap_out || FAILED(renderer_in->ConnectedTo(upstream.Put()))) {
    return;
  }
  graph_->Disconnect(upstream.Get());
  graph_->Disconnect(renderer_in.Get());
  if (SUCCEEDED(graph_->ConnectDirect(upstream.Get(), tap_in.Get(), nullptr)) &&
      SUCCEEDED(graph_->ConnectDirect(tap_out.Get(), renderer_in.Get(), nullptr))) {
    return;
  }
  graph_->Disconnect(upstream.Get());
  graph_->Disconnect(tap_in.Get());
  graph_->Disconnect(tap_out.Get());
  graph_->Disconnect(renderer_in.Get());
  graph_->ConnectDirect(upstream.Get(), renderer_in.Get(), nullptr);
}

// The graph is left to the thread that builds it, which releases it if its build ever
// returns. Its events stop here (their window goes), and the renderer's window leaves the
// video window without a call into the renderer, which the build may hold.
void DShowGraphBackend::GiveUp() {
  if (opening_) std::exchange(opening_, nullptr)->GiveUp();
  given_up_ = true;
  notify_window_.reset();
  if (output_) output_->Abandon();
}

// The graph's audio control reaches every audio renderer of the file; a file without one
// refuses the volume.
bool DShowGraphBackend::SetAudioVolume(int platform_volume) {
  platform_volume_ = platform_volume;
  if (given_up_) return false;
  ComPtr<IBasicAudio> audio = graph_.As<IBasicAudio>(IID_IBasicAudio);
  return audio && SUCCEEDED(audio->put_Volume(platform_volume));
}

void DShowGraphBackend::Run() {
  if (!control_ || given_up_) return;
  ended_ = false;
  run_at_ = std::chrono::steady_clock::now();
  stall_watch_.Started(run_at_);
  CheckPlatform(control_->Run());
  running_ = true;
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
                    current_file_};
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
  if (!graph_ || given_up_ || current_file_ == 0) return {};
  PlayProgress progress;
  if (const ComPtr<IMediaSeeking> seeking = graph_.As<IMediaSeeking>(IID_IMediaSeeking)) {
    LONGLONG time = 0;
    // A length of nothing is the graph not knowing it (Wine's says so).
    if (SUCCEEDED(seeking->GetDuration(&time)) && time > 0)
      progress.duration = StreamTime(S_OK, time);
  }
  progress.running = std::chrono::steady_clock::now() - run_at_;
  if (tap_) progress.delivered = tap_->Delivered();
  return progress;
}

// The members' filters and the sample tap stay in the graph from file to file.
bool DShowGraphBackend::IsMember(IBaseFilter* filter) const {
  if (tap_ && filter == tap_->Filter().Get()) return true;
  return std::any_of(made_.begin(), made_.end(),
                     [filter](const auto& made) { return made->Filter() == filter; });
}

// Taken whole before any is changed: removing a filter invalidates the graph's enumeration.
std::vector<ComPtr<IBaseFilter>> DShowGraphBackend::FiltersInGraph() const {
  std::vector<ComPtr<IBaseFilter>> filters;
  ComPtr<IEnumFilters> listing;
  if (FAILED(graph_->EnumFilters(listing.Put()))) return filters;
  ComPtr<IBaseFilter> filter;
  while (listing->Next(1, filter.Put(), nullptr) == S_OK) filters.push_back(filter);
  return filters;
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

// WM_GRAPHNOTIFY: every queued event is taken, without waiting, until none is left. An event
// with no file in the graph is stale.
void DShowGraphBackend::TakeEvents() {
  long code = 0;
  LONG_PTR param1 = 0;
  while (NextQueuedEvent(code, param1)) {
    const std::optional<long> told = ComponentEvent(code);
    if (told == EC_COMPLETE) ended_ = true;
    if (told && current_file_ != 0) Post(*told, param1);
  }
}

// Takes the next queued event without waiting and frees what the graph gave with it; false
// when none is queued.
bool DShowGraphBackend::NextQueuedEvent(long& code, LONG_PTR& param1) {
  LONG_PTR param2 = 0;
  if (!events_ || events_->GetEvent(&code, &param1, &param2, 0) != S_OK) return false;
  events_->FreeEventParams(code, param1, param2);
  return true;
}

void DShowGraphBackend::Post(long code, LONG_PTR param1) {
  const auto result = static_cast<HRESULT>(param1);
  TGraphEvent event{code, result, result < 0 ? PlatformErrorText(result) : std::string(),
                    current_file_};
  ::diagnostics::GraphEvent(EventCodeName(code), code, event.File, event.Param1, event.Text);
  if (sink_) sink_(std::move(event));
}

// The graph is stopped: what is still queued belongs to the file that was in it.
void DShowGraphBackend::DropQueuedEvents() {
  long code = 0;
  LONG_PTR param1 = 0;
  while (NextQueuedEvent(code, param1)) {
  }
}

}  // namespace media
