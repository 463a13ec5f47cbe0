#include "media/gst/renderer_bin.h"

namespace media {

Owned<GstElement> MakeRendererBin(const std::string& name) {
  const Owned<GstElement> convert = Sink(gst_element_factory_make("videoconvertscale", "Scaler"));
  const Owned<GstElement> draw = Sink(gst_element_factory_make("ximagesink", "Drawing"));
  if (convert == nullptr || draw == nullptr) return nullptr;
  // 8-bit pictures need no dithering for an 8-bit screen, and chroma taken as it is costs a
  // third less than resampled chroma, a difference nobody sees at this size. The picture fills
  // the window: no borders to keep the aspect ratio.
  g_object_set(convert.get(), "add-borders", FALSE, nullptr);
  gst_util_set_object_arg(G_OBJECT(convert.get()), "dither", "none");
  gst_util_set_object_arg(G_OBJECT(convert.get()), "chroma-mode", "none");
  Owned<GstElement> bin = Sink(gst_bin_new(name.c_str()));
  gst_bin_add_many(GST_BIN(bin.get()), convert.get(), draw.get(), nullptr);
  gst_element_link(convert.get(), draw.get());
  const Owned<GstPad> convert_in(gst_element_get_static_pad(convert.get(), "sink"));
  gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", convert_in.get()));
  return bin;
}

GstElement* DrawingElement(GstElement* renderer) {
  if (renderer == nullptr) return nullptr;
  // Borrowed: the bin keeps it.
  const Owned<GstElement> draw(gst_bin_get_by_name(GST_BIN(renderer), "Drawing"));
  return draw.get();
}

}  // namespace media
