#include "media/gst/file_session.h"

#include <utility>

#include "media/gst/bus_handler.h"
#include "media/gst/pads.h"
#include "media/gst/platform_error.h"

namespace media {
namespace {

constexpr int kSilence = -10000;

}  // namespace

// The chain's own pipeline is PAUSED before the chain joins it, so that the chain's preroll
// is the pipeline's: the pipeline tells it once the chain's streams are known and its sound
// output holds its first sample.
GstFileSession::GstFileSession(const std::string& path,
                               const std::shared_ptr<DecoderChoice>& choice,
                               const GstCaps* drawn, framework::TUiWait& wait,
                               const std::function<void(GstElement*)>& made)
    : wait_(wait), own_pipeline_(Sink(gst_pipeline_new(nullptr))) {
  SetBusHandler(own_pipeline_.get(), &OnBusMessage, this);
  if (gst_element_set_state(own_pipeline_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    Fail({codes::E_FAIL, "The graph could not be paused."});
    return;
  }
  try {
    Open(path, choice, drawn, made);
  } catch (const EDirectShowException& e) {
    Fail({e.ErrorCode(), e.Text()});
  }
}

void GstFileSession::Open(const std::string& path, const std::shared_ptr<DecoderChoice>& choice,
                          const GstCaps* drawn, const std::function<void(GstElement*)>& made) {
  chain_.emplace(path, choice, static_cast<ChainListener&>(*this), drawn);
  if (made) made(chain_->Bin());
  gst_bin_add(GST_BIN(own_pipeline_.get()), chain_->Bin());
  chain_->Open();
}

// A session dropped without LetGo lets go of its chain here and has it stopped aside.
GstFileSession::~GstFileSession() {
  if (!let_go_ && LetGo()) StopAside();
}

// The chain leaves its own pipeline, which goes: its messages go nowhere from here on, until
// it joins another pipeline.
void GstFileSession::LeaveOwnPipeline() {
  if (own_pipeline_ == nullptr) return;
  SetBusHandler(own_pipeline_.get(), nullptr, nullptr);
  if (chain_) gst_bin_remove(GST_BIN(own_pipeline_.get()), chain_->Bin());
  gst_element_set_state(own_pipeline_.get(), GST_STATE_NULL);
  own_pipeline_.reset();
}

void GstFileSession::Enter(GstElement* pipeline) {
  const Owned<GstElement> bin = Ref(Bin());
  LeaveOwnPipeline();
  gst_bin_add(GST_BIN(pipeline), bin.get());
}

GstPad* GstFileSession::Video() const {
  std::lock_guard lock(mutex_);
  return video_;
}

const DeliveryMark* GstFileSession::SoundMark() const {
  std::lock_guard lock(mutex_);
  return sound_mark_;
}

bool GstFileSession::SetVolume(int platform_volume) const {
  if (SoundMark() == nullptr) return false;
  return FileChain::SetSoundVolume(Bin(), platform_volume);
}

void GstFileSession::ReleasePicture() {
  GstPad* video = nullptr;
  gulong hold = 0;
  {
    std::lock_guard lock(mutex_);
    video = video_;
    hold = std::exchange(picture_hold_, 0);
  }
  if (hold != 0) FileChain::ReleasePicture(video, hold);
}

GstElement* GstFileSession::Bin() const {
  return chain_ ? chain_->Bin() : nullptr;
}

bool GstFileSession::LetGo() {
  let_go_ = true;
  const bool ours = !chain_ || chain_->LetGo();
  LeaveOwnPipeline();
  return ours;
}

void GstFileSession::Stop() {
  if (chain_) chain_->Stop();
}

void GstFileSession::StopAside() {
  if (chain_) chain_->StopAside();
}

// Any thread: the own pipeline's messages. Its errors fail the file, until its turn; nothing
// else of it is of interest before it joins the graph.
GstBusSyncReply GstFileSession::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
  const Owned<GstMessage> owned(message);
  auto& session = *static_cast<GstFileSession*>(self);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (GST_MESSAGE_SRC(message) == GST_OBJECT(session.own_pipeline_.get())) {
        session.Prerolled();
      }
      break;
    case GST_MESSAGE_ERROR:
      session.Fail(MessageFailure(message));
      break;
    default:
      break;
  }
  return GST_BUS_DROP;
}

void GstFileSession::Prerolled() {
  {
    std::lock_guard lock(mutex_);
    prerolled_ = true;
  }
  CheckReady();
}

void GstFileSession::Fail(GraphFailure failure) {
  turn_.Outcome().Fail(std::move(failure));
  wait_.Wake();
}

// Ready once the chain has prerolled in its own pipeline and holds its first picture, where it
// has pictures.
void GstFileSession::CheckReady() {
  {
    std::lock_guard lock(mutex_);
    if (!prerolled_ || (video_ != nullptr && !picture_held_)) return;
  }
  turn_.Outcome().Ready();
  wait_.Wake();
}

// A streaming thread of the file: the first raw video stream gets the chain's video output,
// its first picture held there, the first raw audio stream the silent sound output; any other
// stream finds no way and is left out.
void GstFileSession::PadAdded(GstElement* decoder, GstPad* pad) {
  const std::string kind = CapsName(pad);
  GstElement* bin = GST_ELEMENT(GST_OBJECT_PARENT(decoder));
  std::unique_lock lock(mutex_);
  if (kind == "video/x-raw" && video_ == nullptr) {
    lock.unlock();
    GstPad* video = FileChain::AddVideoOutput(bin, pad);
    const gulong hold = chain_->HoldPicture(video);
    lock.lock();
    video_ = video;
    picture_hold_ = hold;
  } else if (kind == "audio/x-raw" && sound_mark_ == nullptr) {
    lock.unlock();
    const DeliveryMark* mark = FileChain::AddSoundOutput(bin, pad, kSilence);
    lock.lock();
    sound_mark_ = mark;
  }
}

// All of the file's streams are known; with none to play the file cannot be rendered.
void GstFileSession::NoMorePads(GstElement*) {
  {
    std::lock_guard lock(mutex_);
    if (video_ != nullptr || sound_mark_ != nullptr) return;
  }
  Fail({codes::VFW_E_CANNOT_RENDER, StatusText(codes::VFW_E_CANNOT_RENDER)});
}

void GstFileSession::OpenFailed() {
  Fail({codes::E_FAIL, "The file could not be opened."});
}

void GstFileSession::PictureHeld() {
  {
    std::lock_guard lock(mutex_);
    picture_held_ = true;
  }
  CheckReady();
}

}  // namespace media
