#include "media/gst/renderer_bin.h"

#include "media/gst/window_picture.h"

namespace media {

Owned<GstElement> MakeRendererBin(const std::string& name) {
  const Owned<GstElement> convert = MakeWindowScaler("Scaler");
  const Owned<GstElement> draw = Sink(gst_element_factory_make("ximagesink", "Drawing"));
  if (convert == nullptr || draw == nullptr) return nullptr;
  // A picture is drawn at its time, never as it arrives: the next file's first picture
  // arrives while the file before's last picture still has its time to show.
  g_object_set(draw.get(), "show-preroll-frame", FALSE, nullptr);
  Owned<GstElement> bin = Sink(gst_bin_new(name.c_str()));
  gst_bin_add_many(GST_BIN(bin.get()), convert.get(), draw.get(), nullptr);
  gst_element_link(convert.get(), draw.get());
  const Owned<GstPad> convert_in(gst_element_get_static_pad(convert.get(), "sink"));
  gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", convert_in.get()));
  return bin;
}

GstElement* DrawingElement(GstElement* renderer) {
  if (renderer == nullptr || !GST_IS_BIN(renderer)) return nullptr;
  // Borrowed: the bin keeps it.
  const Owned<GstElement> draw(gst_bin_get_by_name(GST_BIN(renderer), "Drawing"));
  return draw.get();
}

}  // namespace media
