/*
 * Pad helpers built on GStreamer iterators. Each walk keeps its item in a PadItem, so the GValue
 * is unset on every return. Every pad handed out is an Owned reference of the caller's.
 */
#include "media/gst/pads.h"

namespace media {
namespace {

// One item of a pad iterator, unset when it goes.
struct PadItem {
  PadItem() = default;
  PadItem(const PadItem&) = delete;
  PadItem& operator=(const PadItem&) = delete;
  ~PadItem() { g_value_unset(&value); }
  GstPad* Pad() const { return GST_PAD(g_value_get_object(&value)); }

  GValue value = G_VALUE_INIT;
};

// gst_pad_unlink takes the source pad first, so the argument order follows the pad's direction; a
// pad without a peer is left alone.
void UnlinkFromPeer(GstPad* pad) {
  const Owned<GstPad> peer(gst_pad_get_peer(pad));
  if (peer == nullptr) return;
  if (GST_PAD_IS_SRC(pad)) {
    gst_pad_unlink(pad, peer.get());
  } else {
    gst_pad_unlink(peer.get(), pad);
  }
}

}  // namespace

Owned<GstPad> FirstPad(GstElement* element, GstPadDirection direction) {
  const Owned<GstIterator> pads(direction == GST_PAD_SINK ? gst_element_iterate_sink_pads(element)
                                                          : gst_element_iterate_src_pads(element));
  PadItem item;
  // Only the first item is read; a resync or an error counts as no pad. Ref takes a reference of
  // its own before the item unsets its value.
  if (gst_iterator_next(pads.get(), &item.value) != GST_ITERATOR_OK) return nullptr;
  return Ref(item.Pad());
}

bool InputLinked(GstElement* element) {
  const Owned<GstPad> input(gst_element_get_static_pad(element, "sink"));
  return input != nullptr && gst_pad_is_linked(input.get());
}

void UnlinkAll(GstElement* element) {
  const Owned<GstIterator> pads(gst_element_iterate_pads(element));
  PadItem item;
  while (gst_iterator_next(pads.get(), &item.value) == GST_ITERATOR_OK) {
    UnlinkFromPeer(item.Pad());
    // Releases the pad just held so the same value can take the next one.
    g_value_reset(&item.value);
  }
}

std::string CapsName(GstPad* pad) {
  Owned<GstCaps> caps(gst_pad_get_current_caps(pad));
  if (caps == nullptr) caps.reset(gst_pad_query_caps(pad, nullptr));
  if (caps == nullptr || gst_caps_get_size(caps.get()) == 0) return {};
  return gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
}

}  // namespace media
