#include "media/gst_graph_backend.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "media/chain_tie.h"
#include "media/closing_abort.h"
#include "media/diagnostics.h"

namespace media {
namespace {

constexpr const char* kAudioRendererName = "AudioRenderer";
constexpr const char* kVolumeName = "Volume";

// Hundredths of a decibel to a linear factor; -10000 and below is silence.
double LinearVolume(int platform_volume) {
  if (platform_volume <= -10000) return 0.0;
  return std::pow(10.0, std::min(platform_volume, 0) / 2000.0);
}

std::string CapsName(GstPad* pad) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
  std::string name;
  if (caps != nullptr && gst_caps_get_size(caps) > 0) {
    name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
  }
  if (caps != nullptr) gst_caps_unref(caps);
  return name;
}

GstPad* FirstPad(GstElement* element, GstPadDirection direction) {
  GstIterator* pads = direction == GST_PAD_SINK ? gst_element_iterate_sink_pads(element)
                                                : gst_element_iterate_src_pads(element);
  GValue item = G_VALUE_INIT;
  GstPad* pad = nullptr;
  if (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    pad = GST_PAD(g_value_dup_object(&item));
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
  return pad;
}

void UnlinkAll(GstElement* element) {
  GstIterator* pads = gst_element_iterate_pads(element);
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
    GstPad* pad = GST_PAD(g_value_get_object(&item));
    if (GstPad* peer = gst_pad_get_peer(pad)) {
      if (GST_PAD_IS_SRC(pad)) gst_pad_unlink(pad, peer);
      else gst_pad_unlink(peer, pad);
      gst_object_unref(peer);
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(pads);
}

// Decoders of the file decode without frame threading: a frame-threaded decoder holds back
// its first picture until as many frames as it has threads are decoded, which delays the first
// picture of every file. Slice threading keeps several cores where the codec allows it.
void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "thread-type") != nullptr) {
    gst_util_set_object_arg(G_OBJECT(element), "thread-type", "slice");
  }
}

// Ends the stream of a renderer that gets no picture from the file, so that it prerolls.
void EndRendererStream(GstElement* renderer, gpointer) {
  GstPad* input = gst_element_get_static_pad(renderer, "sink");
  gst_pad_send_event(input, gst_event_new_eos());
  gst_object_unref(input);
}

void SetVolume(GstElement* volume, int platform_volume) {
  const double level = LinearVolume(platform_volume);
  g_object_set(volume, "volume", level, "mute", level == 0.0, nullptr);
}

// Stops a file's chain and joins its streaming threads. Taken to NULL twice: elements that a
// streaming thread added while the chain went down are stopped by the second.
void StopChain(GstElement* bin) {
  gst_element_set_state(bin, GST_STATE_NULL);
  gst_element_set_state(bin, GST_STATE_NULL);
}

// Stops a file's chain on a thread of GStreamer's own and releases the caller's reference;
// that thread holds one of its own meanwhile.
void StopAside(GstElement* bin) {
  gst_element_call_async(
      bin, [](GstElement* chain, gpointer) { StopChain(chain); }, nullptr, nullptr);
  gst_object_unref(bin);
}

// A copy of `shared` handed to GLib as a callback's user data, and its release.
template <class T>
gpointer Share(const std::shared_ptr<T>& shared) {
  return new std::shared_ptr<T>(shared);
}

template <class T>
T& Shared(gpointer data) {
  return **static_cast<std::shared_ptr<T>*>(data);
}

template <class T>
void Unshare(gpointer data) {
  delete static_cast<std::shared_ptr<T>*>(data);
}

template <class T>
void UnshareClosure(gpointer data, GClosure*) {
  Unshare<T>(data);
}

// Connects `handler` to `signal` of `decoder` with the chain's tie as its data.
void ConnectTied(GstElement* decoder, const char* signal, GCallback handler,
                 const std::shared_ptr<ChainTie>& tie) {
  g_signal_connect_data(decoder, signal, handler, Share(tie), &UnshareClosure<ChainTie>,
                        static_cast<GConnectFlags>(0));
}

GstClockTime Later(GstClockTime a, GstClockTime b) {
  if (!GST_CLOCK_TIME_IS_VALID(a)) return b;
  if (!GST_CLOCK_TIME_IS_VALID(b)) return a;
  return std::max(a, b);
}

}  // namespace

GstGraphBackend::GstGraphBackend(std::chrono::milliseconds stall_limit,
                                 std::function<bool()> closing,
                                 std::chrono::milliseconds preroll_timeout)
    : stall_limit_(stall_limit), closing_(std::move(closing)), preroll_timeout_(preroll_timeout) {
  gst_init(nullptr, nullptr);
}

GstGraphBackend::~GstGraphBackend() { Release(); }

void GstGraphBackend::Create(EventSink sink) {
  if (pipeline_ != nullptr) Release();
  sink_ = std::move(sink);
  pipeline_ = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("FilterGraph")));
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&OnBusMessage), this,
                           nullptr);
  gst_object_unref(bus);
}

bool GstGraphBackend::AddFilter(GstElement* filter, const std::string& name) {
  if (pipeline_ == nullptr || filter == nullptr) return false;
  gst_object_set_name(GST_OBJECT(filter), name.c_str());
  if (!gst_bin_add(GST_BIN(pipeline_), filter)) return false;
  if (renderer_ == nullptr && GST_OBJECT_FLAG_IS_SET(filter, GST_ELEMENT_FLAG_SINK)) {
    renderer_ = filter;
    if (GstPad* input = FirstPad(filter, GST_PAD_SINK)) {
      renderer_probe_ = DeliveryMark::Watch(input, picture_mark_);
      gst_object_unref(input);
    }
  } else {
    filters_.push_back(filter);
  }
  gst_element_sync_state_with_parent(filter);
  return true;
}

bool GstGraphBackend::RemoveFilter(GstElement* filter) {
  if (pipeline_ == nullptr || filter == nullptr) return false;
  if (filter == renderer_) {
    if (GstPad* input = FirstPad(filter, GST_PAD_SINK)) {
      gst_pad_remove_probe(input, renderer_probe_);
      gst_object_unref(input);
    }
    renderer_ = nullptr;
  }
  std::erase(filters_, filter);
  return gst_bin_remove(GST_BIN(pipeline_), filter);
}

void GstGraphBackend::Release() {
  if (pipeline_ == nullptr) return;
  DropFile();
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
  renderer_ = nullptr;
  filters_.clear();
  sink_ = nullptr;
}

// Stops the graph (the clock stops; the renderer keeps its last picture), takes the file's
// chain out, and leaves the members in, unlinked and flushed, ready for the next file.
void GstGraphBackend::Clear() {
  if (pipeline_ == nullptr) return;
  running_ = false;
  GstState state = GST_STATE_NULL;
  GstState pending = GST_STATE_VOID_PENDING;
  gst_element_get_state(pipeline_, &state, &pending, 0);
  if (state == GST_STATE_PLAYING || pending == GST_STATE_PLAYING) {
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
      throw EDirectShowException(codes::E_FAIL, "The graph could not be stopped.");
    }
  }
  DetachFile();
  UnlinkMembers();
}

void GstGraphBackend::Render(const std::string& path) {
  if (pipeline_ == nullptr) return;
  StartChain(MakeDecoder(path));
  PlatformError failure;
  const Preroll outcome = WaitForPreroll(failure);
  if (outcome != Preroll::kDone) {
    DropFile();
    // A failed preroll can leave the pipeline's own state change pending or failed, and a
    // later one would then never reach the next file's chain: it starts again from READY.
    gst_element_set_state(pipeline_, GST_STATE_READY);
    if (outcome == Preroll::kClosing) throw EClosingAbort();
    throw EDirectShowException(failure.Code, failure.Text);
  }
  std::lock_guard lock(mutex_);
  file_.prerolled = true;
}

// A uridecodebin for the file, choosing its demuxers and decoders from the graph's list.
GstElement* GstGraphBackend::MakeDecoder(const std::string& path) {
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  if (uri == nullptr) {
    PlatformError mapped{codes::E_INVALIDARG, error != nullptr ? error->message : ""};
    g_clear_error(&error);
    throw EDirectShowException(mapped.Code, mapped.Text.empty() ? StatusText(mapped.Code)
                                                                : mapped.Text);
  }
  GstElement* decoder = gst_element_factory_make("uridecodebin", "Decoder");
  if (decoder == nullptr) {
    g_free(uri);
    throw EDirectShowException(codes::VFW_E_CANNOT_RENDER, "uridecodebin is not installed.");
  }
  g_object_set(decoder, "uri", uri, nullptr);
  g_free(uri);
  // The decoder keeps the list it asks alive: it may ask after the graph has gone.
  decoder_choice_->Serve(decoder);
  g_object_set_data_full(G_OBJECT(decoder), "quorvel-decoder-choice", Share(decoder_choice_),
                         &Unshare<DecoderChoice>);
  return decoder;
}

// Puts the file's chain into the graph as the file in it, and opens the file off this thread.
// The members are taken to PAUSED on their own first, so that the chain always goes to PAUSED
// by itself: later files find the pipeline PAUSED with a preroll pending (the flushed renderer
// lost it), where a state change of the pipeline would not reach the new chain anyway.
void GstGraphBackend::StartChain(GstElement* decoder) {
  auto tie = std::make_shared<ChainTie>(*this);
  ConnectTied(decoder, "pad-added", G_CALLBACK(&OnPadAdded), tie);
  ConnectTied(decoder, "no-more-pads", G_CALLBACK(&OnNoMorePads), tie);
  GstElement* bin = GST_ELEMENT(gst_object_ref_sink(gst_bin_new(nullptr)));
  g_signal_connect(bin, "deep-element-added", G_CALLBACK(&OnElementAdded), nullptr);
  gst_bin_add(GST_BIN(bin), decoder);
  bool paused = true;
  if (GST_STATE(pipeline_) < GST_STATE_PAUSED) {
    paused = gst_element_set_state(pipeline_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  }
  gst_bin_add(GST_BIN(pipeline_), bin);
  chain_ = {bin, tie};
  {
    std::lock_guard lock(mutex_);
    file_ = FileState{};
    file_.number = ++files_rendered_;
    file_.bin = bin;
  }
  if (!paused) PrerollFailed({codes::E_FAIL, "The graph could not be paused."});
  gst_element_call_async(bin, &OpenChain, Share(tie), &Unshare<ChainTie>);
}

// A thread of GStreamer's own: takes the file's chain to PAUSED, which opens the file.
void GstGraphBackend::OpenChain(GstElement* bin, void* tie) {
  const bool opened = gst_element_set_state(bin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  const bool let_go = Shared<ChainTie>(tie).Opened([opened](GstGraphBackend& graph) {
    if (!opened) graph.PrerollFailed({codes::E_FAIL, "The file could not be opened."});
  });
  if (let_go) StopChain(bin);
}

bool GstGraphBackend::SetAudioVolume(int platform_volume) {
  platform_volume_ = platform_volume;
  std::lock_guard lock(mutex_);
  if (file_.bin == nullptr || !file_.audio_linked) return false;
  GstElement* volume = gst_bin_get_by_name(GST_BIN(file_.bin), kVolumeName);
  if (volume == nullptr) return false;
  SetVolume(volume, platform_volume);
  gst_object_unref(volume);
  return true;
}

void GstGraphBackend::Run() {
  if (pipeline_ == nullptr) return;
  ended_ = false;
  last_position_ = -1;
  position_moved_ = std::chrono::steady_clock::now();
  const bool ran = gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  // Also when the run failed: the player is idle then, and nothing of the earlier files is
  // kept for it.
  StopRetired();
  if (!ran) throw EDirectShowException(codes::VFW_E_RUNTIME_ERROR, "The graph could not be run.");
  running_ = true;
}

// A file that has stopped delivering without an end or an error (a demuxer that stopped on
// its own, a mount that hangs) would hold the show for good: once it stalls it counts as an
// error while playing, once, and the next file starts.
void GstGraphBackend::CheckProgress() {
  if (!running_ || ended_) return;
  if (!DeliveryOverdue() && !PositionStuck()) return;
  running_ = false;
  chain_.stalled = true;
  Post(EC_ERROR_STILLPLAYING, {codes::VFW_E_TIMEOUT, "The file stopped delivering data."});
}

// Whether the pipeline's running time has passed the end of the file's last data, picture or
// sound, by the stall limit. Not while nothing timed has been delivered.
bool GstGraphBackend::DeliveryOverdue() const {
  GstClockTime until = picture_mark_.Until();
  {
    std::lock_guard lock(mutex_);
    if (file_.sound_mark != nullptr) until = Later(until, file_.sound_mark->Until());
  }
  const GstClockTime now = gst_element_get_current_running_time(pipeline_);
  if (!GST_CLOCK_TIME_IS_VALID(until) || !GST_CLOCK_TIME_IS_VALID(now)) return false;
  const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(stall_limit_).count();
  return now > until + static_cast<GstClockTime>(limit);
}

// Whether the pipeline's position has stayed the same for the stall limit. A position the
// pipeline cannot tell counts as moved: only a position seen to stand still is a stall.
bool GstGraphBackend::PositionStuck() {
  const auto now = std::chrono::steady_clock::now();
  gint64 position = -1;
  if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) ||
      position != last_position_) {
    last_position_ = position;
    position_moved_ = now;
    return false;
  }
  return now - position_moved_ >= stall_limit_;
}

std::uint64_t GstGraphBackend::CurrentFile() const {
  std::lock_guard lock(mutex_);
  return file_.number;
}

// A file that prerolls at once leaves the earlier files' chains to be stopped once it runs;
// for one that takes longer they are stopped while it is waited for, so that they never
// outlive the start of the next file by more than a moment. A request to close ends the wait
// within kClosingLook.
GstGraphBackend::Preroll GstGraphBackend::WaitForPreroll(PlatformError& failure) {
  using Clock = std::chrono::steady_clock;
  const auto asked = Clock::now();
  const auto deadline = asked + preroll_timeout_;
  const auto settled = [this] { return file_.preroll_done || file_.preroll_error.has_value(); };
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      preroll_changed_.wait_until(lock, std::min(deadline, Clock::now() + kClosingLook), settled);
      if (file_.preroll_error) {
        failure = *file_.preroll_error;
        return Preroll::kFailed;
      }
      if (file_.preroll_done) return Preroll::kDone;
    }
    if (closing_()) return Preroll::kClosing;
    const auto now = Clock::now();
    if (now >= deadline) {
      failure = {codes::VFW_E_TIMEOUT, StatusText(codes::VFW_E_TIMEOUT)};
      return Preroll::kFailed;
    }
    if (now >= asked + kRetiredGrace) StopRetired();  // it can call back into the graph
  }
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
  const Chain chain = std::exchange(chain_, {});
  {
    std::lock_guard lock(mutex_);
    file_ = FileState{};
  }
  if (chain.bin == nullptr) return;
  const bool ours = chain.tie->LetGo();
  FlushMembers(true);
  gst_bin_remove(GST_BIN(pipeline_), chain.bin);
  FlushMembers(false);
  picture_mark_.Forget();
  if (!ours) {
    gst_object_unref(chain.bin);  // its opening thread stops it
  } else if (chain.stalled) {
    StopAside(chain.bin);
  } else {
    retired_.push_back(chain.bin);
  }
}

// Stops and joins the streaming threads of the retired chains and releases them.
void GstGraphBackend::StopRetired() {
  for (GstElement* bin : retired_) {
    StopChain(bin);
    gst_object_unref(bin);
  }
  retired_.clear();
}

std::vector<GstPad*> GstGraphBackend::MemberInputs() const {
  std::vector<GstPad*> inputs;
  auto add = [&](GstElement* member) {
    if (GstPad* pad = FirstPad(member, GST_PAD_SINK)) inputs.push_back(pad);
  };
  for (GstElement* filter : filters_) add(filter);
  if (renderer_ != nullptr) add(renderer_);
  return inputs;
}

void GstGraphBackend::FlushMembers(bool start) {
  for (GstPad* pad : MemberInputs()) {
    gst_pad_send_event(pad, start ? gst_event_new_flush_start() : gst_event_new_flush_stop(TRUE));
    gst_object_unref(pad);
  }
}

void GstGraphBackend::UnlinkMembers() {
  for (GstElement* filter : filters_) UnlinkAll(filter);
  if (renderer_ != nullptr) UnlinkAll(renderer_);
}

// A sync handler that drops a message owns it: every message ends here, and each holds a
// reference to the element that posted it.
int GstGraphBackend::OnBusMessage(GstBus*, GstMessage* message, void* self) {
  static_cast<GstGraphBackend*>(self)->HandleMessage(message);
  gst_message_unref(message);
  return GST_BUS_DROP;
}

// Any thread. Turns the pipeline's messages into the graph's preroll outcome and events.
void GstGraphBackend::HandleMessage(GstMessage* message) {
  const bool from_pipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (from_pipeline) {
        std::lock_guard lock(mutex_);
        if (file_.number != 0 && !file_.prerolled) file_.preroll_done = true;
        preroll_changed_.notify_all();
      }
      break;
    case GST_MESSAGE_EOS:
      if (from_pipeline) {
        ended_ = true;
        Post(EC_COMPLETE, {codes::S_OK, {}});
      }
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      const PlatformError mapped = MapPlatformError(error);
      g_clear_error(&error);
      bool prerolled = false;
      {
        std::lock_guard lock(mutex_);
        prerolled = file_.prerolled;
      }
      if (prerolled) {
        Post(EC_ERROR_STILLPLAYING, mapped);
      } else {
        PrerollFailed(mapped);
      }
      break;
    }
    case GST_MESSAGE_WARNING: {
      GError* warning = nullptr;
      gst_message_parse_warning(message, &warning, nullptr);
      Post(EC_WARNING, MapPlatformError(warning));
      g_clear_error(&warning);
      break;
    }
    default:
      break;
  }
}

// Events are only posted for a file that Render has handed over; others are dropped here.
void GstGraphBackend::Post(long code, const PlatformError& error) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(mutex_);
    if (!file_.prerolled) return;
    number = file_.number;
  }
  TGraphEvent event{code, error.Code, error.Text, number};
  diagnostics::GraphEvent(event);
  if (sink_) sink_(std::move(event));
}

void GstGraphBackend::PrerollFailed(PlatformError error) {
  std::lock_guard lock(mutex_);
  if (file_.number == 0 || file_.prerolled || file_.preroll_error) return;
  file_.preroll_error = std::move(error);
  preroll_changed_.notify_all();
}

bool GstGraphBackend::IsCurrent(GstElement* decoder) const {
  std::lock_guard lock(mutex_);
  return file_.bin != nullptr && GST_OBJECT_PARENT(decoder) == GST_OBJECT(file_.bin);
}

void GstGraphBackend::OnPadAdded(GstElement* decoder, GstPad* pad, void* tie) {
  Shared<ChainTie>(tie).WithGraph([&](GstGraphBackend& graph) { graph.PadAdded(decoder, pad); });
}

void GstGraphBackend::OnNoMorePads(GstElement* decoder, void* tie) {
  Shared<ChainTie>(tie).WithGraph([&](GstGraphBackend& graph) { graph.NoMorePads(decoder); });
}

// A streaming thread of the file: the first raw video stream goes to the renderer, the first
// raw audio stream to the silent audio sink; any other stream finds no way and is left out.
void GstGraphBackend::PadAdded(GstElement* decoder, GstPad* pad) {
  if (!IsCurrent(decoder)) return;
  const std::string kind = CapsName(pad);
  GstElement* bin = GST_ELEMENT(GST_OBJECT_PARENT(decoder));
  bool video = false;
  bool audio = false;
  {
    std::lock_guard lock(mutex_);
    video = kind == "video/x-raw" && !file_.video_linked;
    audio = kind == "audio/x-raw" && !file_.audio_linked;
  }
  const bool linked = (video && LinkVideo(bin, pad)) || (audio && LinkAudio(bin, pad));
  if (!linked) return;
  std::lock_guard lock(mutex_);
  if (video) file_.video_linked = true;
  if (audio) file_.audio_linked = true;
}

// The decoded picture goes as it is to the in-path filters and the renderer, which converts
// and stretches it to its window.
bool GstGraphBackend::LinkVideo(GstElement* bin, GstPad* pad) {
  GstPad* ghost = gst_ghost_pad_new("video", pad);
  gst_pad_set_active(ghost, TRUE);
  gst_element_add_pad(bin, ghost);
  std::lock_guard lock(mutex_);
  if (file_.bin != bin) return false;
  return LinkToRenderer(ghost);
}

// Called with mutex_ held. Each in-path filter is used where it links and passed over where
// it does not; the chain always ends at the renderer.
bool GstGraphBackend::LinkToRenderer(GstPad* video_out) {
  if (renderer_ == nullptr) return false;
  GstPad* current = GST_PAD(gst_object_ref(video_out));
  for (GstElement* filter : filters_) {
    GstPad* in = FirstPad(filter, GST_PAD_SINK);
    GstPad* out = FirstPad(filter, GST_PAD_SRC);
    if (in != nullptr && out != nullptr && !gst_pad_is_linked(in) &&
        gst_pad_link(current, in) == GST_PAD_LINK_OK) {
      gst_object_unref(current);
      current = GST_PAD(gst_object_ref(out));
    }
    if (in != nullptr) gst_object_unref(in);
    if (out != nullptr) gst_object_unref(out);
  }
  GstPad* renderer_in = gst_element_get_static_pad(renderer_, "sink");
  bool linked = gst_pad_link(current, renderer_in) == GST_PAD_LINK_OK;
  if (!linked && current != video_out) {
    for (GstElement* filter : filters_) UnlinkAll(filter);
    linked = gst_pad_link(video_out, renderer_in) == GST_PAD_LINK_OK;
  }
  gst_object_unref(renderer_in);
  gst_object_unref(current);
  return linked;
}

bool GstGraphBackend::LinkAudio(GstElement* bin, GstPad* pad) {
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* volume = gst_element_factory_make("volume", kVolumeName);
  GstElement* output = gst_element_factory_make("fakesink", kAudioRendererName);
  if (convert == nullptr || resample == nullptr || volume == nullptr || output == nullptr) {
    for (GstElement* e : {convert, resample, volume, output}) {
      if (e != nullptr) gst_object_unref(gst_object_ref_sink(e));
    }
    return false;
  }
  SetVolume(volume, platform_volume_);
  g_object_set(output, "sync", TRUE, nullptr);
  GstPad* output_in = gst_element_get_static_pad(output, "sink");
  const DeliveryMark& mark = DeliveryMark::WatchNew(output_in);
  gst_object_unref(output_in);
  gst_bin_add_many(GST_BIN(bin), convert, resample, volume, output, nullptr);
  if (!gst_element_link_many(convert, resample, volume, output, nullptr)) return false;
  for (GstElement* e : {output, volume, resample, convert}) gst_element_sync_state_with_parent(e);
  GstPad* convert_in = gst_element_get_static_pad(convert, "sink");
  const bool linked = gst_pad_link(pad, convert_in) == GST_PAD_LINK_OK;
  gst_object_unref(convert_in);
  if (linked) {
    std::lock_guard lock(mutex_);
    if (file_.bin == bin) file_.sound_mark = &mark;
  }
  return linked;
}

// All of the file's streams are known. With none to play the file cannot be rendered; with
// no picture the renderer is ended at once, so that the file can preroll on its sound alone.
void GstGraphBackend::NoMorePads(GstElement* decoder) {
  if (!IsCurrent(decoder)) return;
  bool video = false;
  bool audio = false;
  {
    std::lock_guard lock(mutex_);
    video = file_.video_linked;
    audio = file_.audio_linked;
  }
  if (!video && !audio) {
    PrerollFailed({codes::VFW_E_CANNOT_RENDER, StatusText(codes::VFW_E_CANNOT_RENDER)});
  } else if (!video && renderer_ != nullptr) {
    // Not on this streaming thread: a sink that takes EOS in PAUSED holds the sending thread
    // until it runs, and this thread still has the sound to deliver.
    gst_element_call_async(renderer_, &EndRendererStream, nullptr, nullptr);
  }
}

}  // namespace media
