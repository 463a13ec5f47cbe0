#include "media/gst/gst_graph_backend.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "diagnostics/diagnostics.h"
#include "media/closing_abort.h"
#include "media/gst/pads.h"
#include "media/gst/platform_error.h"

namespace media {
GstGraphBackend::GstGraphBackend(RendererMaker make_renderer, std::chrono::milliseconds stall_limit,
                                 std::function<bool()> closing,
                                 std::chrono::milliseconds preroll_timeout,
                                 std::chrono::milliseconds end_lead)
    : members_(make_renderer),
      progress_(stall_limit),
      time_line_(end_lead),
      closing_(std::move(closing)),
      preroll_timeout_(preroll_timeout) {
  gst_init(nullptr, nullptr);
}

GstGraphBackend::~GstGraphBackend() {
  Release();
}

void GstGraphBackend::Create(EventSink sink) {
  if (members_.Pipeline() != nullptr) Release();
  sink_ = std::move(sink);
  members_.Create(&OnBusMessage, this);
}

RendererHandles GstGraphBackend::CreateRenderer(const std::string& name) {
  return members_.CreateRenderer(name);
}

GraphFilter* GstGraphBackend::BindFilter(const TFilterReference& reference,
                                         const std::string& name) {
  return members_.BindFilter(reference, name);
}

bool GstGraphBackend::AddFilter(GraphFilter* filter) {
  return members_.AddFilter(filter);
}

bool GstGraphBackend::RemoveFilter(GraphFilter* filter) {
  return members_.RemoveFilter(filter);
}

void GstGraphBackend::Release() {
  if (members_.Pipeline() == nullptr) return;
  DropPrepared();
  DropFile();
  members_.Release();
  sink_ = nullptr;
}

// Stops the graph (the clock stops; the renderer keeps its last picture), takes the file's
// chain out, and leaves the members in, unlinked and flushed, ready for the next file.
void GstGraphBackend::Clear() {
  if (members_.Pipeline() == nullptr) return;
  progress_.Stopped();
  GstState state = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(members_.Pipeline(), &state, &pending, 0);
  if (state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING) {
    if (gst_element_set_state(members_.Pipeline(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
      throw EDirectShowException(codes::E_FAIL, "The graph could not be stopped.");
    }
  }
  DetachFile();
  members_.Unlink();
}

void GstGraphBackend::Render(const std::string& path) {
  if (members_.Pipeline() == nullptr) return;
  DropPrepared();
  TakeTurn(OpenSession(path));
}

bool GstGraphBackend::Prepare(const std::string& path) {
  if (members_.Pipeline() == nullptr) return false;
  DropPrepared();
  prepared_ = OpenSession(path);
  return true;
}

// The session lets go of its chain and has it stopped aside: the UI thread never waits for
// the threads of a file that is still being opened, nor for one whose storage hangs.
void GstGraphBackend::DropPrepared() {
  prepared_.reset();
}

void GstGraphBackend::RenderPrepared() {
  if (members_.Pipeline() == nullptr || prepared_ == nullptr) {
    GraphBackend::RenderPrepared();
    return;
  }
  TakeTurn(std::move(prepared_));
}

std::unique_ptr<GstFileSession> GstGraphBackend::OpenSession(const std::string& path) {
  const Owned<GstCaps> drawn = members_.DrawnPicture();
  return std::make_unique<GstFileSession>(path, decoder_choice_, drawn.get(), preroll_wait_,
                                          watch_chains_);
}

// Waits for the session's first picture, moves it into the graph and waits for the renderer to
// take it, both within the bound from here. A session that failed or did not open in time is
// dropped; its failure is told here, as the file's render's.
void GstGraphBackend::TakeTurn(std::unique_ptr<GstFileSession> session) {
  const auto asked = std::chrono::steady_clock::now();
  session->Turn().Begin(asked, preroll_timeout_);
  const auto deadline = session->Turn().Deadline();
  GraphFailure failure;
  Preroll outcome = WaitForOpening(*session, asked, failure);
  if (outcome == Preroll::kDone) {
    Enter(std::move(session));
    outcome = WaitForPreroll(asked, deadline, failure);
  }
  if (outcome != Preroll::kDone) {
    DropFile();
    // A failed preroll can leave the pipeline's own state change pending or failed, and a
    // later one would then never reach the next file's chain: it starts again from READY.
    gst_element_set_state(members_.Pipeline(), GST_STATE_READY);
    if (outcome == Preroll::kClosing) throw EClosingAbort();
    throw EDirectShowException(failure.Code, failure.Text);
  }
  std::lock_guard lock(mutex_);
  file_.prerolled = true;
}

// Puts the session's chain into the graph as the file in it, links its picture to the members
// and lets it go on. The members are taken to PAUSED on their own first, so that the chain,
// PAUSED, joins a PAUSED pipeline: later files find it PAUSED with a preroll pending (the
// flushed renderer lost it), which the chain's first picture ends. The file's sound takes the
// graph's volume before anything of it plays.
void GstGraphBackend::Enter(std::unique_ptr<GstFileSession> session) {
  bool paused = true;
  if (GST_STATE(members_.Pipeline()) < GST_STATE_PAUSED) {
    paused =
        gst_element_set_state(members_.Pipeline(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  }
  session->Enter(members_.Pipeline());
  current_ = std::move(session);
  chain_stalled_ = false;
  {
    std::lock_guard lock(mutex_);
    file_ = FileState{};
    file_.number = numbers_.Enter();
    file_.sound = current_->SoundMark();
  }
  if (!paused) PrerollFailed({codes::E_FAIL, "The graph could not be paused."});
  current_->SetVolume(platform_volume_);
  LinkPicture(current_->Video());
  current_->ReleasePicture();
}

// The file's picture goes to the renderer; a file without one, or whose picture finds no way
// there, ends the renderer's stream at once, so that it prerolls on the file's sound alone.
void GstGraphBackend::LinkPicture(GstPad* video) {
  if (video != nullptr && members_.LinkPicture(video)) return;
  if (current_->SoundMark() == nullptr) {
    PrerollFailed({codes::VFW_E_CANNOT_RENDER, StatusText(codes::VFW_E_CANNOT_RENDER)});
  } else {
    members_.EndPictures();
  }
}

bool GstGraphBackend::SetAudioVolume(int platform_volume) {
  platform_volume_ = platform_volume;
  return current_ != nullptr && current_->SetVolume(platform_volume);
}

void GstGraphBackend::Run() {
  if (members_.Pipeline() == nullptr) return;
  progress_.Starting();
  time_line_.Starting(members_.Pipeline());
  const bool ran =
      gst_element_set_state(members_.Pipeline(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  // Also when the run failed: the player is idle then, and nothing of the earlier files is
  // kept for it.
  StopRetired();
  if (!ran) throw EDirectShowException(codes::VFW_E_RUNTIME_ERROR, "The graph could not be run.");
  progress_.Running();
}

// A file that has stopped delivering without an end or an error (a demuxer that stopped on
// its own, a mount that hangs) would hold the show for good: once it stalls it counts as an
// error while playing, once, and the next file starts.
void GstGraphBackend::CheckProgress() {
  if (!progress_.Watching() || !progress_.Stalled(Progress())) return;
  chain_stalled_ = true;
  Post(EC_ERROR_STILLPLAYING, {codes::VFW_E_TIMEOUT, "The file stopped delivering data."});
}

PlayProgress GstGraphBackend::Progress() {
  if (members_.Pipeline() == nullptr) return {};
  return GstProgressWatch::Read(members_.Pipeline(), members_.PictureMark(),
                                current_ ? current_->SoundMark() : nullptr);
}

std::uint64_t GstGraphBackend::CurrentFile() const {
  return numbers_.Current();
}

// A file that prerolls at once leaves the earlier files' chains to be stopped once it runs;
// for one that takes longer they are stopped while it is waited for, so that they never
// outlive the start of the next file by more than a moment. A request to close ends the wait
// within TUiWait::kClosingLook.
framework::TUiWait::Outcome GstGraphBackend::WaitForTurn(
    const std::function<bool()>& settled, std::chrono::steady_clock::time_point asked,
    std::chrono::steady_clock::time_point deadline) {
  const auto look = [&] {
    if (std::chrono::steady_clock::now() >= asked + kRetiredGrace) {
      StopRetired();  // it can call back into the graph
    }
    return settled();
  };
  return preroll_wait_.Wait(look, deadline, closing_);
}

// A wait that ended unsettled: the program is to close, or the bound passed.
GstGraphBackend::Preroll GstGraphBackend::Unsettled(framework::TUiWait::Outcome outcome,
                                                    GraphFailure& failure) {
  if (outcome == framework::TUiWait::Outcome::kClosing) return Preroll::kClosing;
  failure = {codes::VFW_E_TIMEOUT, StatusText(codes::VFW_E_TIMEOUT)};
  return Preroll::kFailed;
}

GstGraphBackend::Preroll GstGraphBackend::WaitForOpening(
    GstFileSession& session, std::chrono::steady_clock::time_point asked, GraphFailure& failure) {
  const OpeningTurn& turn = session.Turn();
  const auto verdict = [&] { return turn.At(std::chrono::steady_clock::now()); };
  const auto outcome = WaitForTurn([&] { return verdict() != OpeningTurn::Verdict::kWaiting; },
                                   asked, turn.Deadline());
  switch (verdict()) {
    case OpeningTurn::Verdict::kReady:
      return Preroll::kDone;
    case OpeningTurn::Verdict::kFailed:
      failure = turn.Failure();
      return Preroll::kFailed;
    case OpeningTurn::Verdict::kWaiting:
    case OpeningTurn::Verdict::kTimedOut:
      break;
  }
  return Unsettled(outcome, failure);
}

GstGraphBackend::Preroll GstGraphBackend::WaitForPreroll(
    std::chrono::steady_clock::time_point asked, std::chrono::steady_clock::time_point deadline,
    GraphFailure& failure) {
  const auto settled = [&] {
    std::lock_guard lock(mutex_);
    return file_.preroll_done || file_.preroll_error.has_value();
  };
  const auto outcome = WaitForTurn(settled, asked, deadline);
  std::lock_guard lock(mutex_);
  if (file_.preroll_error) {
    failure = *file_.preroll_error;
    return Preroll::kFailed;
  }
  if (file_.preroll_done) return Preroll::kDone;
  return Unsettled(outcome, failure);
}

// Takes the file's chain out of the graph and stops it at once.
void GstGraphBackend::DropFile() {
  DetachFile();
  StopRetired();
}

// Takes the file's chain out of the graph, cut off from the members: the chain's threads no
// longer reach the graph, the members are flushed, which turns back whatever the chain pushes,
// and the chain leaves the pipeline (its pads unlinked, its messages no longer on the graph's
// bus) before the flush ends. Its threads are stopped later, by StopRetired: joining them
// costs a millisecond or more that would otherwise lie between one file's end and the next
// file's first picture. A chain whose opening has not returned is left to its opening thread;
// a stalled one is stopped on a thread of GStreamer's own, as its streaming thread may hang in
// a read for as long as the file's storage does not answer.
void GstGraphBackend::DetachFile() {
  std::unique_ptr<GstFileSession> session = std::exchange(current_, nullptr);
  const bool stalled = std::exchange(chain_stalled_, false);
  {
    std::lock_guard lock(mutex_);
    file_ = FileState{};
  }
  numbers_.Leave();
  if (session == nullptr) return;
  const bool ours = session->LetGo();
  members_.Flush(true);
  gst_bin_remove(GST_BIN(members_.Pipeline()), session->Bin());
  members_.Flush(false);
  members_.ForgetPictures();
  if (!ours) return;  // its opening thread stops it
  if (stalled) {
    session->StopAside();
  } else {
    retired_.push_back(std::move(session));
  }
}

// Stops and joins the streaming threads of the retired chains and releases them.
void GstGraphBackend::StopRetired() {
  for (const auto& session : std::exchange(retired_, {})) session->Stop();
}

// Any thread. Turns the pipeline's messages into the graph's preroll outcome and events. A
// sync handler that drops a message owns it: every message ends here, and each holds a
// reference to the element that posted it.
GstBusSyncReply GstGraphBackend::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  const Owned<GstMessage> owned(message);
  auto& graph = *static_cast<GstGraphBackend*>(self);
  const bool from_pipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(graph.members_.Pipeline());
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (from_pipeline) graph.PrerollDone();
      break;
    case GST_MESSAGE_ELEMENT:
      if (gst_message_has_name(message, DeliveryMark::kEndMessage)) graph.Delivered();
      break;
    case GST_MESSAGE_EOS:
      if (from_pipeline) graph.Ended();
      break;
    case GST_MESSAGE_ERROR:
      graph.Failed(MessageFailure(message));
      break;
    case GST_MESSAGE_WARNING:
      graph.Post(EC_WARNING, MessageFailure(message));
      break;
    default:
      break;
  }
  return GST_BUS_DROP;
}

// The pipeline reached PAUSED: the file in it has prerolled, unless it was handed over already.
void GstGraphBackend::PrerollDone() {
  std::lock_guard lock(mutex_);
  if (file_.number != 0 && !file_.prerolled) file_.preroll_done = true;
  preroll_wait_.Wake();
}

// A sink of the file in the graph was given the end of its stream. Once the renderer and the
// file's sound both have it while the graph plays, the file has given all it has, and its end
// is the end of its last picture or sound on the clock. It is told now, not when that time
// comes (up to a frame interval later): the renderer holds the last picture until then, and
// the next file, run within that time, takes the frame slot right after it (GstTimeLine). A
// file whose end cannot be told so is told by the pipeline's EOS, as it comes.
void GstGraphBackend::Delivered() {
  GstElement* pipeline = members_.Pipeline();
  GstClockTime until = GST_CLOCK_TIME_NONE;
  {
    std::lock_guard lock(mutex_);
    if (!file_.prerolled || file_.ended || !members_.PictureMark().Ended()) return;
    if (file_.sound != nullptr && !file_.sound->Ended()) return;
    for (const DeliveryMark* mark : {&members_.PictureMark(), file_.sound}) {
      if (mark == nullptr || !GST_CLOCK_TIME_IS_VALID(mark->Until())) continue;
      if (!GST_CLOCK_TIME_IS_VALID(until) || mark->Until() > until) until = mark->Until();
    }
    if (!GST_CLOCK_TIME_IS_VALID(until)) return;
    GST_OBJECT_LOCK(pipeline);
    const bool playing = GST_STATE(pipeline) == GST_STATE_PLAYING &&
                         GST_STATE_PENDING(pipeline) == GST_STATE_VOID_PENDING;
    const GstClockTime base = GST_ELEMENT_CAST(pipeline)->base_time;
    GST_OBJECT_UNLOCK(pipeline);
    if (!playing) return;
    file_.ended = true;
    until += base;
  }
  time_line_.EndsAt(until);
  progress_.Ended();
  Post(EC_COMPLETE, {codes::S_OK, {}});
}

void GstGraphBackend::Ended() {
  {
    std::lock_guard lock(mutex_);
    if (std::exchange(file_.ended, true)) return;
  }
  time_line_.Ended(members_.Pipeline());
  progress_.Ended();
  Post(EC_COMPLETE, {codes::S_OK, {}});
}

// An error fails the file's preroll while Render waits for it, and is reported after.
void GstGraphBackend::Failed(const GraphFailure& error) {
  bool prerolled = false;
  {
    std::lock_guard lock(mutex_);
    prerolled = file_.prerolled;
  }
  if (prerolled) {
    Post(EC_ERROR_STILLPLAYING, error);
  } else {
    PrerollFailed(error);
  }
}

// Events are only posted for a file that Render has handed over; others are dropped here.
void GstGraphBackend::Post(long code, const GraphFailure& error) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    if (!file_.prerolled) return;
    number = file_.number;
  }
  TGraphEvent event{code, error.Code, error.Text, number};
  ::diagnostics::GraphEvent(EventCodeName(event.Code), event.Code, event.File, event.Param1,
                            event.Text);
  if (sink_) sink_(std::move(event));
}

void GstGraphBackend::PrerollFailed(GraphFailure error) {
  std::lock_guard lock(mutex_);
  if (file_.number == 0 || file_.prerolled || file_.preroll_error) return;
  file_.preroll_error = std::move(error);
  preroll_wait_.Wake();
}

}  // namespace media
