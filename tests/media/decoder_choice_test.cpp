// The graph's cached choice of demuxers and decoders against the decoder bin's own.
#include "media/gst/decoder_choice.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace media_test {
namespace {

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
std::vector<std::string> Names(GValueArray* factories) {
  std::vector<std::string> names;
  for (guint i = 0; factories != nullptr && i < factories->n_values; ++i) {
    names.emplace_back(GST_OBJECT_NAME(g_value_get_object(g_value_array_get_nth(factories, i))));
  }
  if (factories != nullptr) g_value_array_free(factories);
  return names;
}
G_GNUC_END_IGNORE_DEPRECATIONS

std::vector<std::string> Choice(GstElement* decoder, const char* caps_text) {
  GstCaps* caps = gst_caps_from_string(caps_text);
  GstPad* pad = gst_pad_new("probe", GST_PAD_SRC);
  GValueArray* factories = nullptr;
  g_signal_emit_by_name(decoder, "autoplug-factories", pad, caps, &factories);
  gst_object_unref(pad);
  gst_caps_unref(caps);
  return Names(factories);
}

// The same candidates in the same order as the decoder bin finds by itself, for what an AVI
// file brings: the container, the usual video and sound streams (VP9's parser ranks below
// its decoders and must still come first), raw sound, and a stream nothing takes.
TEST(DecoderChoice, OffersWhatTheDecoderBinWouldChooseItself) {
  media::DecoderChoice choice;
  GstElement* own =
      GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("decodebin", nullptr)));
  GstElement* cached =
      GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("uridecodebin", nullptr)));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(cached, nullptr);
  choice.Serve(cached);
  for (const char* caps :
       {"video/x-msvideo", "image/jpeg, width=(int)320, height=(int)240",
        "video/mpeg, mpegversion=(int)4, systemstream=(boolean)false",
        "video/x-h264, stream-format=(string)avc",
        "video/x-h265, stream-format=(string)byte-stream", "video/x-vp9",
        "audio/x-raw, format=(string)S16LE", "audio/mpeg, mpegversion=(int)1, layer=(int)3",
        "application/x-nothing-known"}) {
    SCOPED_TRACE(caps);
    const std::vector<std::string> expected = Choice(own, caps);
    EXPECT_EQ(Choice(cached, caps), expected);
    // Asked again, from the cache.
    EXPECT_EQ(Choice(cached, caps), expected);
  }
  EXPECT_FALSE(Choice(own, "video/x-msvideo").empty());
  gst_object_unref(cached);
  gst_object_unref(own);
}

}  // namespace
}  // namespace media_test
