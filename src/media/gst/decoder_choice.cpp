/*
 * Answers a decoder bin's "autoplug-factories" signal with element factories for a stream's caps.
 * Serve connects the static handler, which forwards to Candidates on the asking thread. Candidates
 * keeps one sorted list of decodable factories under the mutex and rebuilds it only when the
 * registry's feature-list cookie changes. It then filters that list by the caps and wraps the
 * result in a GValueArray. Pictures the demuxer did not know skip the cache and get their own
 * candidates.
 */
#include "media/gst/decoder_choice.h"

#include "media/gst/raw_picture.h"

namespace media {
namespace {

// Parsers go before decoders, as a parser is always plugged before its decoder; otherwise
// the higher rank first.
gint CompareFactories(gconstpointer a, gconstpointer b) {
  const bool parser_a = gst_element_factory_list_is_type(
      GST_ELEMENT_FACTORY(const_cast<gpointer>(a)), GST_ELEMENT_FACTORY_TYPE_PARSER);
  const bool parser_b = gst_element_factory_list_is_type(
      GST_ELEMENT_FACTORY(const_cast<gpointer>(b)), GST_ELEMENT_FACTORY_TYPE_PARSER);
  // A parser sorts before any non-parser, whatever their ranks.
  if (parser_a != parser_b) return parser_a ? -1 : 1;
  return gst_plugin_feature_rank_compare_func(a, b);
}

}  // namespace

void DecoderChoice::Serve(GstElement* decoder) {
  g_signal_connect(decoder, "autoplug-factories", G_CALLBACK(&OnAutoplugFactories), this);
}

GValueArray* DecoderChoice::OnAutoplugFactories(GstElement*, GstPad*, GstCaps* caps,
                                                gpointer self) {
  return static_cast<DecoderChoice*>(self)->Candidates(caps);
}

// GValueArray is deprecated, but it is what the signal returns.
// clang-format off
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
// clang-format on
GValueArray* DecoderChoice::Candidates(GstCaps* caps) {
  FeatureList candidates;
  if (IsUnknownPicture(caps)) {
    candidates.reset(UnknownPictureCandidates());
  } else {
    std::lock_guard lock(mutex_);
    const guint32 cookie = gst_registry_get_feature_list_cookie(gst_registry_get());
    // The null check covers the first call, since cookie_ starts at 0 and a registry cookie may
    // also be 0.
    if (factories_ == nullptr || cookie != cookie_) {
      factories_.reset(g_list_sort(gst_element_factory_list_get_elements(
                                       GST_ELEMENT_FACTORY_TYPE_DECODABLE, GST_RANK_MARGINAL),
                                   &CompareFactories));
      cookie_ = cookie;
    }
    // The filter returns a new list holding its own references, so the candidates stay usable
    // after the lock is released. Fixed caps must be wholly accepted by a factory's sink template;
    // unfixed caps only need to intersect it.
    candidates.reset(gst_element_factory_list_filter(factories_.get(), caps, GST_PAD_SINK,
                                                     gst_caps_is_fixed(caps)));
  }
  GValueArray* result = g_value_array_new(g_list_length(candidates.get()));
  for (GList* item = candidates.get(); item != nullptr; item = item->next) {
    // g_value_array_append copies the value and takes its own reference; unsetting then drops the
    // local one.
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_OBJECT);
    g_value_set_object(&value, item->data);
    g_value_array_append(result, &value);
    g_value_unset(&value);
  }
  return result;
}
G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace media
