#include "media/renderer_bin.h"

namespace media {

GstElement* MakeRendererBin(const std::string& name) {
  GstElement* convert = gst_element_factory_make("videoconvertscale", "Scaler");
  GstElement* draw = gst_element_factory_make("ximagesink", "Drawing");
  if (convert == nullptr || draw == nullptr) {
    for (GstElement* e : {convert, draw}) {
      if (e != nullptr) gst_object_unref(gst_object_ref_sink(e));
    }
    return nullptr;
  }
  // 8-bit pictures need no dithering for an 8-bit screen, and chroma taken as it is costs a
  // third less than resampled chroma, a difference nobody sees at this size. The picture fills
  // the window: no borders to keep the aspect ratio.
  g_object_set(convert, "add-borders", FALSE, nullptr);
  gst_util_set_object_arg(G_OBJECT(convert), "dither", "none");
  gst_util_set_object_arg(G_OBJECT(convert), "chroma-mode", "none");
  GstElement* bin = GST_ELEMENT(gst_object_ref_sink(gst_bin_new(name.c_str())));
  gst_bin_add_many(GST_BIN(bin), convert, draw, nullptr);
  gst_element_link(convert, draw);
  GstPad* convert_in = gst_element_get_static_pad(convert, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", convert_in));
  gst_object_unref(convert_in);
  return bin;
}

GstElement* DrawingElement(GstElement* renderer) {
  if (renderer == nullptr) return nullptr;
  GstElement* draw = gst_bin_get_by_name(GST_BIN(renderer), "Drawing");
  if (draw != nullptr) gst_object_unref(draw);  // the bin keeps it
  return draw;
}

}  // namespace media
