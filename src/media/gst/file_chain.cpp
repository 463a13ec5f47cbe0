#include "media/gst/file_chain.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "media/graph_error.h"
#include "media/gst/raw_picture.h"
#include "media/gst/window_picture.h"

namespace media {
namespace {

constexpr const char* kVolumeName = "Volume";

// The sound output's elements in stream order: factory and name.
constexpr std::pair<const char*, const char*> kSoundElements[] = {
    {"audioconvert", nullptr},
    {"audioresample", nullptr},
    {"volume", kVolumeName},
    {"fakesink", "AudioRenderer"},
};
constexpr std::size_t kVolumeAt = 2;
constexpr std::size_t kOutputAt = 3;

// Hundredths of a decibel to a linear factor; -10000 and below is silence.
double LinearVolume(int platform_volume) {
  if (platform_volume <= -10000) return 0.0;
  return std::pow(10.0, std::min(platform_volume, 0) / 2000.0);
}

void SetVolume(GstElement* volume, int platform_volume) {
  const double level = LinearVolume(platform_volume);
  g_object_set(volume, "volume", level, "mute", level == 0.0, nullptr);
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

// "pad-added" of the decoder, on a streaming thread.
void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer tie) {
  Shared<ChainTie>(tie).WithGraph([&](ChainListener& graph) { graph.PadAdded(decoder, pad); });
}

// "no-more-pads" of the decoder, on a streaming thread.
void OnNoMorePads(GstElement* decoder, gpointer tie) {
  Shared<ChainTie>(tie).WithGraph([&](ChainListener& graph) { graph.NoMorePads(decoder); });
}

// The chain's video output, on its streaming thread: the first picture, or the end of the
// stream, is held (the thread blocks here until the hold is removed); the events before it,
// which the output keeps and hands on once it is linked, pass.
GstPadProbeReturn OnVideoOutput(GstPad*, GstPadProbeInfo* info, gpointer tie) {
  if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) &&
      GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS) {
    return GST_PAD_PROBE_PASS;
  }
  Shared<ChainTie>(tie).WithGraph([](ChainListener& graph) { graph.PictureHeld(); });
  return GST_PAD_PROBE_OK;
}

constexpr const char* kPathKey = "quorvel-path";
constexpr const char* kDrawnKey = "quorvel-drawn-picture";

// The path of the file whose chain's bin is `bin`; the bin holds it.
const std::string& PathOf(GstElement* bin) {
  return *static_cast<const std::string*>(g_object_get_data(G_OBJECT(bin), kPathKey));
}

// Decoders of the file decode without frame threading: a frame-threaded decoder holds back
// its first picture until as many frames as it has threads are decoded, which delays the first
// picture of every file. Slice threading keeps several cores where the codec allows it. A caps
// setter that the decoder bin plugs (not one of the chain's own, made in its bin) is there
// for a picture the demuxer did not know, and learns it from the chain's file.
void OnElementAdded(GstBin* bin, GstBin* parent, GstElement* element, gpointer) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "thread-type") != nullptr) {
    gst_util_set_object_arg(G_OBJECT(element), "thread-type", "slice");
  }
  if (parent != bin && IsUnknownPictureSetter(element)) {
    DescribeUnknownPicture(element, PathOf(GST_ELEMENT(bin)));
  }
}

// Connects `handler` to `signal` of `decoder` with the chain's tie as its data.
void ConnectTied(GstElement* decoder, const char* signal, GCallback handler,
                 const std::shared_ptr<ChainTie>& tie) {
  g_signal_connect_data(decoder, signal, handler, Share(tie), &UnshareClosure<ChainTie>,
                        static_cast<GConnectFlags>(0));
}

// Stops a file's chain and joins its streaming threads. Taken to NULL twice: elements that a
// streaming thread added while the chain went down are stopped by the second.
void StopBin(GstElement* bin) {
  gst_element_set_state(bin, GST_STATE_NULL);
  gst_element_set_state(bin, GST_STATE_NULL);
}

void StopOnThread(GstElement* bin, gpointer) {
  StopBin(bin);
}

// A thread of GStreamer's own: takes the file's chain to PAUSED, which opens the file.
void OpenOnThread(GstElement* bin, gpointer tie) {
  const bool opened = gst_element_set_state(bin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  const bool let_go = Shared<ChainTie>(tie).Opened([opened](ChainListener& graph) {
    if (!opened) graph.OpenFailed();
  });
  if (let_go) StopBin(bin);
}

EDirectShowException UriFailure(const GError* error) {
  const std::string text = error != nullptr && error->message != nullptr ? error->message : "";
  return EDirectShowException(codes::E_INVALIDARG,
                              text.empty() ? StatusText(codes::E_INVALIDARG) : text);
}

// A uridecodebin for the file, choosing its demuxers and decoders from `choice`.
Owned<GstElement> MakeDecoder(const std::string& path,
                              const std::shared_ptr<DecoderChoice>& choice) {
  Owned<GError> error;
  const Owned<gchar> uri(gst_filename_to_uri(path.c_str(), OutParam(error)));
  if (uri == nullptr) throw UriFailure(error.get());
  Owned<GstElement> decoder = Sink(gst_element_factory_make("uridecodebin", "Decoder"));
  if (decoder == nullptr) {
    throw EDirectShowException(codes::VFW_E_CANNOT_RENDER, "uridecodebin is not installed.");
  }
  g_object_set(decoder.get(), "uri", uri.get(), nullptr);
  // The decoder keeps the list it asks alive: it may ask after the graph has gone.
  choice->Serve(decoder.get());
  g_object_set_data_full(G_OBJECT(decoder.get()), "quorvel-decoder-choice", Share(choice),
                         &Unshare<DecoderChoice>);
  return decoder;
}

// The sound output's elements in stream order; empty when any of them is not installed.
std::vector<Owned<GstElement>> MakeSoundElements() {
  std::vector<Owned<GstElement>> elements;
  for (const auto& [factory, name] : kSoundElements) {
    Owned<GstElement> element = Sink(gst_element_factory_make(factory, name));
    if (element == nullptr) return {};
    elements.push_back(std::move(element));
  }
  return elements;
}

// Adds `elements` to `bin`, links them in order and starts them, the last one first.
bool AddLinked(GstElement* bin, const std::vector<Owned<GstElement>>& elements) {
  for (const auto& element : elements) gst_bin_add(GST_BIN(bin), element.get());
  for (std::size_t i = 1; i < elements.size(); ++i) {
    if (!gst_element_link(elements[i - 1].get(), elements[i].get())) return false;
  }
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    gst_element_sync_state_with_parent(it->get());
  }
  return true;
}

}  // namespace

FileChain::FileChain(const std::string& path, const std::shared_ptr<DecoderChoice>& choice,
                     ChainListener& graph, const GstCaps* drawn) {
  const Owned<GstElement> decoder = MakeDecoder(path, choice);
  tie_ = std::make_shared<ChainTie>(graph);
  ConnectTied(decoder.get(), "pad-added", G_CALLBACK(&OnPadAdded), tie_);
  ConnectTied(decoder.get(), "no-more-pads", G_CALLBACK(&OnNoMorePads), tie_);
  bin_ = Sink(gst_bin_new(nullptr));
  g_object_set_data_full(G_OBJECT(bin_.get()), kPathKey, new std::string(path),
                         [](gpointer held) { delete static_cast<std::string*>(held); });
  if (drawn != nullptr) {
    g_object_set_data_full(G_OBJECT(bin_.get()), kDrawnKey, gst_caps_copy(drawn),
                           [](gpointer held) { gst_caps_unref(static_cast<GstCaps*>(held)); });
  }
  g_signal_connect(bin_.get(), "deep-element-added", G_CALLBACK(&OnElementAdded), nullptr);
  gst_bin_add(GST_BIN(bin_.get()), decoder.get());
}

void FileChain::Open() {
  gst_element_call_async(bin_.get(), &OpenOnThread, Share(tie_), &Unshare<ChainTie>);
}

bool FileChain::LetGo() {
  return tie_->LetGo();
}

void FileChain::Stop() {
  StopBin(bin_.get());
}

void FileChain::StopAside() {
  gst_element_call_async(bin_.get(), &StopOnThread, nullptr, nullptr);
}

gulong FileChain::HoldPicture(GstPad* video) const {
  constexpr auto kHeld = static_cast<GstPadProbeType>(
      GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
      GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
  return gst_pad_add_probe(video, kHeld, &OnVideoOutput, Share(tie_), &Unshare<ChainTie>);
}

void FileChain::ReleasePicture(GstPad* video, gulong hold) {
  gst_pad_remove_probe(video, hold);
}

GstPad* FileChain::AddVideoOutput(GstElement* bin, GstPad* pad) {
  Owned<GstPad> picture = MendedPicture(bin, pad, PathOf(bin));
  if (const auto* drawn =
          static_cast<const GstCaps*>(g_object_get_data(G_OBJECT(bin), kDrawnKey))) {
    picture = FitToWindow(bin, picture.get(), drawn);
  }
  GstPad* ghost = gst_ghost_pad_new("video", picture.get());
  gst_pad_set_active(ghost, TRUE);
  gst_element_add_pad(bin, ghost);
  return ghost;
}

const DeliveryMark* FileChain::AddSoundOutput(GstElement* bin, GstPad* pad, int platform_volume) {
  const std::vector<Owned<GstElement>> elements = MakeSoundElements();
  if (elements.empty()) return nullptr;
  SetVolume(elements[kVolumeAt].get(), platform_volume);
  GstElement* output = elements[kOutputAt].get();
  g_object_set(output, "sync", TRUE, nullptr);
  const Owned<GstPad> output_in(gst_element_get_static_pad(output, "sink"));
  const DeliveryMark& mark = DeliveryMark::WatchNew(output_in.get());
  if (!AddLinked(bin, elements)) return nullptr;
  const Owned<GstPad> input(gst_element_get_static_pad(elements.front().get(), "sink"));
  if (gst_pad_link(pad, input.get()) != GST_PAD_LINK_OK) return nullptr;
  return &mark;
}

bool FileChain::SetSoundVolume(GstElement* bin, int platform_volume) {
  const Owned<GstElement> volume(gst_bin_get_by_name(GST_BIN(bin), kVolumeName));
  if (volume == nullptr) return false;
  SetVolume(volume.get(), platform_volume);
  return true;
}

}  // namespace media
