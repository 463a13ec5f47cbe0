#include "media/filter_graph.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/catch_point.h"
#include "media/closing_abort.h"
#include "media/stall_watch.h"

namespace media {
namespace {

// Runs `step`; an EDirectShowException that leaves it names `file`, the file the graph was
// working on, so that a report of it says which clip failed.
template <class Step>
void NamingFile(const std::string& file, Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (EDirectShowException& e) {
    e.SetMediaFile(file);
    throw;
  }
}

}  // namespace

TFilterGraph::TFilterGraph(std::string name, std::unique_ptr<GraphBackend> backend)
    : name_(std::move(name)), backend_(std::move(backend)), progress_timer_(name_, false, 1000) {
  progress_timer_.OnTimer = [this](framework::TTimer&) { backend_->CheckProgress(); };
}

TFilterGraph::~TFilterGraph() {
  if (active_) Deactivate();
  const auto members = members_;
  for (TGraphMember* member : members) member->GraphDestroyed();
}

void TFilterGraph::InsertMember(TGraphMember* member) {
  if (std::find(members_.begin(), members_.end(), member) == members_.end()) {
    members_.push_back(member);
  }
}

void TFilterGraph::InsertListener(TGraphListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void TFilterGraph::RemoveMember(TGraphMember* member) {
  members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
}

void TFilterGraph::RemoveListener(TGraphListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TFilterGraph::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

// The graph exists from here on; each member's filter joins it under the member's name, in
// binding order, and stays until deactivation.
void TFilterGraph::Activate() {
  backend_->Create([this](TGraphEvent event) { QueueEvent(std::move(event)); });
  active_ = true;
  progress_timer_.SetEnabled(true);
  for (TGraphMember* member : members_) {
    GraphFilter* filter = member->PrepareFilter(*backend_);
    if (filter != nullptr) backend_->AddFilter(filter);
    member->FilterAdded();
  }
  TellListeners(TControlEvent::ceActive, 1);
}

// The backend gave its graph up whole, with the members' filters in it: the members forget
// them, unasked to remove them, and the graph's references go.
void TFilterGraph::ForgetGraph() {
  prepared_.Forget();
  for (TGraphMember* member : members_) member->FilterRemoved();
  backend_->Release();
}

// The next file gets a new graph, with the members' filters made again.
void TFilterGraph::Renew() {
  ForgetGraph();
  active_ = false;
  Activate();
}

void TFilterGraph::Deactivate() {
  DropPrepared();
  TellListeners(TControlEvent::ceActive, 0);
  for (TGraphMember* member : members_) {
    member->PrepareRemoval();
    GraphFilter* filter = member->Filter();
    if (filter != nullptr) backend_->RemoveFilter(filter);
    member->FilterRemoved();
  }
  active_ = false;
  progress_timer_.SetEnabled(false);
  backend_->Release();
}

void TFilterGraph::ClearGraph() {
  if (!active_) return;
  TellListeners(TControlEvent::ceStop, 0);
  NamingFile(file_in_graph_, [this] { backend_->Clear(); });
  file_in_graph_.clear();
  // A graph whose file stalled may be held by it for good, and the backend gives it up
  // instead of clearing it: the next file gets a new one.
  if (backend_->GraphGivenUp()) Renew();
}

HRESULT TFilterGraph::RenderFile(const std::string& path) {
  if (!active_) return codes::S_OK;
  TellListeners(TControlEvent::ceFileRendering, 0);
  file_in_graph_.clear();
  const bool prepared = prepared_.Fits(path);
  if (!prepared) DropPrepared();
  prepared_.Forget();
  try {
    NamingFile(path, [&] {
      if (prepared) {
        backend_->RenderPrepared();
      } else {
        backend_->Render(path);
      }
    });
  } catch (const EClosingAbort&) {
    if (backend_->GraphGivenUp()) ForgetGraph();
    throw;
  } catch (...) {
    if (backend_->GraphGivenUp()) Renew();
    throw;
  }
  file_in_graph_ = path;
  backend_->SetAudioVolume(PlatformVolume());
  TellListeners(TControlEvent::ceFileRendered, 0);
  return codes::S_OK;
}

void TFilterGraph::PrepareFile(const std::string& path) {
  if (!active_ || prepared_.Fits(path)) return;
  DropPrepared();
  if (prepared_.Hold(path) && !backend_->Prepare(path)) prepared_.Forget();
}

void TFilterGraph::DropPrepared() {
  if (!prepared_.Held()) return;
  prepared_.Forget();
  backend_->DropPrepared();
}

void TFilterGraph::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 10000);
  if (active_) backend_->SetAudioVolume(PlatformVolume());
}

int TFilterGraph::PlatformVolume() const {
  if (!LinearVolume) return volume_ - 10000;
  if (volume_ == 0) return -10000;
  return static_cast<int>(std::lround(2000.0 * std::log10(volume_ / 10000.0)));
}

bool TFilterGraph::Play() {
  if (!active_) return false;
  TellListeners(TControlEvent::cePlay, 0);
  NamingFile(file_in_graph_, [this] { backend_->Run(); });
  pacer_.Started(TakePacer::Clock::now());
  end_held_ = false;
  return true;
}

void TFilterGraph::TellListeners(TControlEvent event, int param) {
  for (TGraphListener* listener : listeners_) listener->ControlEvents(event, param);
}

// Any thread: the first event queued after a delivery posts the next delivery.
void TFilterGraph::QueueEvent(TGraphEvent event) {
  std::lock_guard lock(events_mutex_);
  events_.push_back(std::move(event));
  if (delivery_posted_) return;
  delivery_posted_ = true;
  event_window_.Post([this] { DeliverEvents(); });
}

bool TFilterGraph::TakeEvent(TGraphEvent& event) {
  std::lock_guard lock(events_mutex_);
  if (events_.empty()) {
    delivery_posted_ = false;
    return false;
  }
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

// UI thread. Events are handled one at a time, each to its end (a handler may start the next
// file) before the next is looked at. An exception ends this delivery: it goes to the
// application with the graph as sender and the remaining events wait for the next delivery.
void TFilterGraph::DeliverEvents() {
  TGraphEvent event;
  while (TakeEvent(event)) {
    if (!active_ || event.File != backend_->CurrentFile()) continue;
    if (HoldEnd(event)) return;
    try {
      HandleEvent(event);
    } catch (...) {
      {
        std::lock_guard lock(events_mutex_);
        delivery_posted_ = false;
      }
      framework::HandleException(std::current_exception(), name_);
      return;
    }
  }
}

// A file's end is told once its last picture has stood for its whole time, less the backend's
// lead (EndLead): a platform that signals the end as soon as the last picture is shown
// (DirectShow's renderer does) would otherwise cut a slide show's last picture short, and one
// that signals it as the last picture arrives and runs the next file on that picture's end
// (GStreamer) has the change made within the picture's last moments. A take that ended
// almost at once has its end told later too (TakePacer). The event goes back to the front of
// the queue and this delivery ends; a timer makes the next one.
bool TFilterGraph::HoldEnd(TGraphEvent& event) {
  if (event.Code != EC_COMPLETE || end_held_) return false;
  const auto hold = std::max<TakePacer::Clock::duration>(
      pacer_.HoldBeforeEnd(TakePacer::Clock::now()),
      TimeLeftToPlay(backend_->Progress()) - backend_->EndLead());
  if (hold <= TakePacer::Clock::duration::zero()) return false;
  end_held_ = true;
  {
    std::lock_guard lock(events_mutex_);
    events_.push_front(std::move(event));  // delivery_posted_ stays set: the timer delivers
  }
  event_window_.PostAfter(std::chrono::ceil<std::chrono::milliseconds>(hold),
                          [this] { DeliverEvents(); });
  return true;
}

void TFilterGraph::HandleEvent(const TGraphEvent& event) {
  for (TGraphListener* listener : listeners_) listener->GraphEvents(event);
  if (event.Code == EC_COMPLETE && OnGraphComplete) {
    OnGraphComplete(*this, event.Param1);
  } else if (event.Code == EC_ERROR_STILLPLAYING && OnGraphErrorStillPlaying) {
    OnGraphErrorStillPlaying(*this, event.Param1);
  }
}

}  // namespace media
