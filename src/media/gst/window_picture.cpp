#include "media/gst/window_picture.h"

namespace media {
namespace {

constexpr const char* kFieldsKept[] = {"format", "width", "height"};

// The fitted picture's way out: every picture of every file goes out as the one drawn picture
// (with a variable frame rate, whatever the file's: drawing goes by the pictures' times), and the renderer's requests to negotiate again stop here: its own converter
// answers them, for a window whose size changed while the file plays.
GstPadProbeReturn OnFittedOutput(GstPad*, GstPadProbeInfo* info, gpointer drawn) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) == GST_EVENT_RECONFIGURE) return GST_PAD_PROBE_DROP;
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  gst_event_unref(event);
  GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_caps(static_cast<GstCaps*>(drawn));
  return GST_PAD_PROBE_OK;
}

// Adds `elements` to `bin` after `pad`, linked in order, and starts them, the last one first.
bool AddAfter(GstElement* bin, GstPad* pad, GstElement* first, GstElement* last) {
  gst_bin_add_many(GST_BIN(bin), first, last, nullptr);
  const Owned<GstPad> in(gst_element_get_static_pad(first, "sink"));
  if (!gst_element_link(first, last) || gst_pad_link(pad, in.get()) != GST_PAD_LINK_OK) {
    return false;
  }
  gst_element_sync_state_with_parent(last);
  gst_element_sync_state_with_parent(first);
  return true;
}

}  // namespace

Owned<GstElement> MakeWindowScaler(const char* name) {
  Owned<GstElement> scaler = Sink(gst_element_factory_make("videoconvertscale", name));
  if (scaler == nullptr) return nullptr;
  g_object_set(scaler.get(), "add-borders", FALSE, nullptr);
  gst_util_set_object_arg(G_OBJECT(scaler.get()), "dither", "none");
  gst_util_set_object_arg(G_OBJECT(scaler.get()), "chroma-mode", "none");
  return scaler;
}

Owned<GstCaps> DrawnPicture(GstElement* drawing) {
  if (drawing == nullptr) return nullptr;
  const Owned<GstPad> input(gst_element_get_static_pad(drawing, "sink"));
  if (input == nullptr) return nullptr;
  const Owned<GstCaps> takes(gst_pad_query_caps(input.get(), nullptr));
  if (takes == nullptr || gst_caps_get_size(takes.get()) == 0) return nullptr;
  const GstStructure* first = gst_caps_get_structure(takes.get(), 0);
  if (!gst_structure_has_name(first, "video/x-raw")) return nullptr;
  for (const char* field : kFieldsKept) {
    if (!gst_structure_has_field(first, field) ||
        !gst_value_is_fixed(gst_structure_get_value(first, field))) {
      return nullptr;
    }
  }
  Owned<GstCaps> drawn(gst_caps_new_empty_simple("video/x-raw"));
  GstStructure* picture = gst_caps_get_structure(drawn.get(), 0);
  for (const char* field : kFieldsKept) {
    gst_structure_set_value(picture, field, gst_structure_get_value(first, field));
  }
  gst_structure_set(picture, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, "framerate",
                    GST_TYPE_FRACTION, 0, 1, nullptr);
  return drawn;
}

Owned<GstPad> FitToWindow(GstElement* bin, GstPad* pad, const GstCaps* drawn) {
  const Owned<GstElement> scaler = MakeWindowScaler(nullptr);
  const Owned<GstElement> fit = Sink(gst_element_factory_make("capsfilter", nullptr));
  if (scaler == nullptr || fit == nullptr) return Ref(pad);
  const Owned<GstCaps> rated(gst_caps_copy(drawn));
  gst_caps_set_simple(rated.get(), "framerate", GST_TYPE_FRACTION_RANGE, 0, 1, G_MAXINT, 1,
                      nullptr);
  g_object_set(fit.get(), "caps", rated.get(), nullptr);
  if (!AddAfter(bin, pad, scaler.get(), fit.get())) return Ref(pad);
  Owned<GstPad> out(gst_element_get_static_pad(fit.get(), "src"));
  gst_pad_add_probe(out.get(),
                    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                                 GST_PAD_PROBE_TYPE_EVENT_UPSTREAM),
                    &OnFittedOutput, gst_caps_copy(drawn),
                    [](gpointer caps) { gst_caps_unref(static_cast<GstCaps*>(caps)); });
  return out;
}

}  // namespace media
