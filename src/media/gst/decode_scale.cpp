#include "media/gst/decode_scale.h"

#include "media/gst/gst_owned.h"

namespace media {
namespace {

// The show's window: the player's borderless window has this size for as long as it runs.
constexpr int kWindowWidth = 490;
constexpr int kWindowHeight = 243;
// The decoder that decodes at a reduced scale, the pictures it takes, and its smallest scale
// (1/4).
constexpr const char* kScalingDecoder = "avdec_mjpeg";
constexpr const char* kScaledPictures = "image/jpeg";
constexpr int kMostScale = 2;

int Divided(int side, int scale) {
  return (side + (1 << scale) - 1) >> scale;
}

// The decoder's input format arrives before the decoder opens: the scale is set from its
// size, once.
GstPadProbeReturn OnCodedFormat(GstPad*, GstPadProbeInfo* info, gpointer data) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  int width = 0;
  int height = 0;
  const GstStructure* coded = gst_caps_get_structure(caps, 0);
  if (gst_structure_get_int(coded, "width", &width) &&
      gst_structure_get_int(coded, "height", &height)) {
    g_object_set(data, "lowres",
                 CoveringScale(width, height, kWindowWidth, kWindowHeight, kMostScale), nullptr);
  }
  return GST_PAD_PROBE_REMOVE;
}

}  // namespace

int CoveringScale(int width, int height, int window_width, int window_height, int most) {
  int scale = 0;
  while (scale < most && Divided(width, scale + 1) >= window_width &&
         Divided(height, scale + 1) >= window_height) {
    ++scale;
  }
  return scale;
}

const char* ReducedScaleDecoder(const GstCaps* caps) {
  if (gst_caps_get_size(caps) == 0) return nullptr;
  const GstStructure* coded = gst_caps_get_structure(caps, 0);
  int width = 0;
  int height = 0;
  if (!gst_structure_has_name(coded, kScaledPictures) ||
      !gst_structure_get_int(coded, "width", &width) ||
      !gst_structure_get_int(coded, "height", &height) ||
      CoveringScale(width, height, kWindowWidth, kWindowHeight, kMostScale) == 0) {
    return nullptr;
  }
  return kScalingDecoder;
}

bool DecodesAtReducedScale(GstElement* decoder) {
  GstElementFactory* factory = gst_element_get_factory(decoder);
  return factory != nullptr && g_strcmp0(GST_OBJECT_NAME(factory), kScalingDecoder) == 0;
}

void DecodeAtCoveringScale(GstElement* decoder) {
  const Owned<GstPad> in(gst_element_get_static_pad(decoder, "sink"));
  // The decoder outlives its pads' probes; the probe holds no reference of its own.
  gst_pad_add_probe(in.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnCodedFormat, decoder,
                    nullptr);
}

}  // namespace media
