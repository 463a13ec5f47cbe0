#include "media/dshow/file_graph.h"

#include <algorithm>
#include <utility>

#include "framework/catch_point.h"
#include "framework/win32/com_apartment.h"
#include "media/dshow/pins.h"
#include "media/dshow/platform_error.h"
#include "media/dshow/platform_thread.h"

namespace media {
namespace {

// What the graph posts to its window whenever it has queued an event, and what the opening's
// thread posts there once the opening has settled.
constexpr UINT WM_GRAPHNOTIFY = WM_APP + 1;
constexpr UINT WM_FILEOPENED = WM_APP + 2;
// The timer that starts an opening held back.
constexpr UINT_PTR kOpenTimer = 1;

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

// An exception that leaves a handler goes to the application with the graph as sender; none
// crosses the window procedure.
FileGraph::FileGraph(std::function<void(FileGraph&)> announce,
                     std::function<void(FileGraph&)> opened) {
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                   graph_.PutVoid());
  CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                   IID_ICaptureGraphBuilder2, capture_builder_.PutVoid());
  if (capture_builder_ && graph_) capture_builder_->SetFiltergraph(graph_.Get());
  control_ = graph_.As<IMediaControl>(IID_IMediaControl);
  events_ = graph_.As<IMediaEventEx>(IID_IMediaEventEx);
  notify_window_ = std::make_unique<framework::MessageWindow>(
      [this, announce = std::move(announce), opened = std::move(opened)](UINT msg, WPARAM wparam,
                                                                          LPARAM) {
        if (msg == WM_GRAPHNOTIFY) {
          framework::CatchPoint("FilterGraph", [&] { announce(*this); });
        } else if (msg == WM_FILEOPENED) {
          framework::CatchPoint("FilterGraph", [&] { opened(*this); });
        } else if (msg == WM_TIMER && wparam == kOpenTimer) {
          OpenNow();
        } else {
          return false;
        }
        return true;
      });
  if (events_) {
    events_->SetNotifyWindow(reinterpret_cast<OAHWND>(notify_window_->Handle()), WM_GRAPHNOTIFY, 0);
  }
  tap_ = std::make_unique<SampleTap>();
  if (graph_ && tap_->Filter()) graph_->AddFilter(tap_->Filter().Get(), L"Sample Tap");
}

// A graph given up is not called: only the references held here go.
FileGraph::~FileGraph() {
  if (opening_ && !opening_->Settled()) GiveUp();
  if (events_ && !given_up_) events_->SetNotifyWindow(0, 0, 0);
  if (control_ && !given_up_) control_->Stop();
  notify_window_.reset();
  output_.reset();
}

bool FileGraph::Keep(const DShowFilter* member, ComPtr<IBaseFilter> filter,
                     std::unique_ptr<DShowVideoOutput> output, bool add) {
  if (output) {
    renderer_ = member;
    output_ = std::move(output);
  }
  instances_.push_back({member, std::move(filter)});
  return add && Add(member);
}

ComPtr<IBaseFilter> FileGraph::InstanceOf(const DShowFilter* member) const {
  for (const Instance& instance : instances_) {
    if (instance.member == member) return instance.filter;
  }
  return {};
}

bool FileGraph::Add(const DShowFilter* member) {
  const ComPtr<IBaseFilter> filter = InstanceOf(member);
  if (!graph_ || given_up_ || !filter) return false;
  return SUCCEEDED(graph_->AddFilter(filter.Get(), member->Name().c_str()));
}

bool FileGraph::Remove(const DShowFilter* member) {
  const ComPtr<IBaseFilter> filter = InstanceOf(member);
  if (!filter || given_up_) return false;
  filter->Stop();
  const bool removed = graph_ && SUCCEEDED(graph_->RemoveFilter(filter.Get()));
  if (member == renderer_) {
    output_.reset();
    renderer_ = nullptr;
  }
  std::erase_if(instances_, [member](const Instance& instance) { return instance.member == member; });
  return removed;
}

void FileGraph::Stop() {
  if (control_ && !given_up_) CheckPlatform(control_->Stop());
}

void FileGraph::Unlink() {
  if (!graph_ || given_up_) return;
  Stop();
  for (const ComPtr<IBaseFilter>& filter : FiltersInGraph()) {
    DisconnectPins(graph_.Get(), filter.Get());
    if (!IsMember(filter.Get())) CheckPlatform(graph_->RemoveFilter(filter.Get()));
  }
  DropQueuedEvents();
}

bool FileGraph::NextQueuedEvent(long& code, LONG_PTR& param1) {
  LONG_PTR param2 = 0;
  if (!events_ || given_up_ || events_->GetEvent(&code, &param1, &param2, 0) != S_OK) return false;
  events_->FreeEventParams(code, param1, param2);
  return true;
}

void FileGraph::DropQueuedEvents() {
  long code = 0;
  LONG_PTR param1 = 0;
  while (NextQueuedEvent(code, param1)) {
  }
}

void FileGraph::AnnounceEvents() {
  if (notify_window_) PostMessageW(notify_window_->Handle(), WM_GRAPHNOTIFY, 0, 0);
}

// The file's building does not try the tap (it looks for a way to the renderer only through
// filters that convert): the tap goes in front of the renderer here, taking the pictures as
// the renderer would. Where it does not connect, the pictures go to the renderer as built.
void FileGraph::PutTapOnVideoPath() {
  const ComPtr<IBaseFilter> renderer = InstanceOf(renderer_);
  if (!tap_ || !tap_->Filter() || !renderer || given_up_) return;
  const ComPtr<IPin> renderer_in = PinOf(renderer.Get(), PINDIR_INPUT);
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

// The opening's thread may outlive this graph: it posts to the window by handle, and a window
// that has gone takes nothing.
void FileGraph::Open(const std::wstring& path, const std::shared_ptr<framework::TUiWait>& wait) {
  if (tap_) tap_->Forget();
  const HWND window = notify_window_->Handle();
  opening_ = FileOpening::Start(graph_, path, wait,
                                [window] { PostMessageW(window, WM_FILEOPENED, 0, 0); });
}

void FileGraph::OpenAfter(const std::wstring& path, const std::shared_ptr<framework::TUiWait>& wait,
                          std::chrono::milliseconds delay) {
  pending_ = Pending{path, wait};
  if (delay <= std::chrono::milliseconds::zero() ||
      SetTimer(notify_window_->Handle(), kOpenTimer, static_cast<UINT>(delay.count()), nullptr) ==
          0) {
    OpenNow();
  }
}

void FileGraph::OpenNow() {
  if (!pending_) return;
  KillTimer(notify_window_->Handle(), kOpenTimer);
  const Pending pending = *std::exchange(pending_, std::nullopt);
  Open(pending.path, pending.wait);
}

void FileGraph::CancelPending() {
  if (!pending_) return;
  KillTimer(notify_window_->Handle(), kOpenTimer);
  pending_.reset();
}

void FileGraph::StopAside() {
  StartPlatformThread([control = control_, graph = graph_]() mutable {
    const framework::ComApartment apartment(COINIT_MULTITHREADED);
    if (control) control->Stop();
    control.Reset();
    graph.Reset();
  });
}

void FileGraph::GiveUp() {
  if (opening_) std::exchange(opening_, nullptr)->GiveUp();
  given_up_ = true;
  notify_window_.reset();
}

// The members' filters and the sample tap stay in the graph from file to file.
bool FileGraph::IsMember(IBaseFilter* filter) const {
  if (tap_ && filter == tap_->Filter().Get()) return true;
  return std::any_of(instances_.begin(), instances_.end(),
                     [filter](const Instance& instance) { return instance.filter.Get() == filter; });
}

// Taken whole before any is changed: removing a filter invalidates the graph's enumeration.
std::vector<ComPtr<IBaseFilter>> FileGraph::FiltersInGraph() const {
  std::vector<ComPtr<IBaseFilter>> filters;
  ComPtr<IEnumFilters> listing;
  if (FAILED(graph_->EnumFilters(listing.Put()))) return filters;
  ComPtr<IBaseFilter> filter;
  while (listing->Next(1, filter.Put(), nullptr) == S_OK) filters.push_back(filter);
  return filters;
}

}  // namespace media
