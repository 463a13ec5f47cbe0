#pragma once

#include <gst/gst.h>

#include <memory>
#include <mutex>

namespace media {

// The candidates for demuxing and decoding a stream, as the decoder bin would choose them
// itself: every decodable element of at least marginal rank, parsers first, then by rank,
// filtered by the stream's caps. The decoder bin builds that list again from the registry for
// every file (half a millisecond between one file's end and the next file's first picture);
// here it is built once and again only when the registry changes. A picture the demuxer did
// not know is offered a caps setter instead (see raw_picture.h). Thread-safe.
class DecoderChoice {
 public:
  DecoderChoice() = default;
  DecoderChoice(const DecoderChoice&) = delete;
  DecoderChoice& operator=(const DecoderChoice&) = delete;

  // Connects the choice to a uridecodebin's or decodebin's "autoplug-factories".
  void Serve(GstElement* decoder);

 private:
  static GValueArray* OnAutoplugFactories(GstElement* decoder, GstPad* pad, GstCaps* caps,
                                          gpointer self);
  GValueArray* Candidates(GstCaps* caps);

  // A list of element factories, each held by the list, released with it.
  struct FreeFeatures {
    void operator()(GList* list) const { gst_plugin_feature_list_free(list); }
  };
  using FeatureList = std::unique_ptr<GList, FreeFeatures>;

  std::mutex mutex_;
  FeatureList factories_;  // guarded by mutex_
  guint32 cookie_ = 0;
};

}  // namespace media
