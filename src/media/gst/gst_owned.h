#pragma once

#include <gst/gst.h>

#include <memory>
#include <type_traits>

namespace media {

// The GStreamer objects an Owned handle may hold; each is released with gst_object_unref.
template <class T>
inline constexpr bool kIsGstObject =
    std::is_same_v<T, GstObject> || std::is_same_v<T, GstElement> || std::is_same_v<T, GstBin> ||
    std::is_same_v<T, GstPad> || std::is_same_v<T, GstBus> || std::is_same_v<T, GstPlugin> ||
    std::is_same_v<T, GstClock>;

// Releases one reference of the kind GStreamer and GLib hand out, each with its own call.
struct GstRelease {
  void operator()(GError* error) const { g_error_free(error); }
  void operator()(gchar* text) const { g_free(text); }
  void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
  void operator()(GstMessage* message) const { gst_message_unref(message); }
  void operator()(GstIterator* iterator) const { gst_iterator_free(iterator); }
  template <class T>
    requires kIsGstObject<T>
  void operator()(T* object) const {
    gst_object_unref(object);
  }
};

// One reference owned: released when the handle goes. Made from a pointer the caller owns
// (a call's "transfer full" result); see Sink and Ref for the other kinds.
template <class T>
using Owned = std::unique_ptr<T, GstRelease>;

// Owns a new object that may be floating (an element, a bin, a pad just made): the floating
// reference is sunk and becomes the handle's. Null stays null.
template <class T>
  requires kIsGstObject<T>
Owned<T> Sink(T* floating) {
  if (floating == nullptr) return nullptr;
  return Owned<T>(static_cast<T*>(gst_object_ref_sink(floating)));
}

// Owns a reference of its own to an object borrowed from elsewhere.
template <class T>
  requires kIsGstObject<T>
Owned<T> Ref(T* borrowed) {
  if (borrowed == nullptr) return nullptr;
  return Owned<T>(static_cast<T*>(gst_object_ref(borrowed)));
}

// An out-parameter (`T**`) of a call, owned by `owner` once the call's full expression ends:
//   Owned<GError> error;
//   Owned<gchar> uri(gst_filename_to_uri(path, OutParam(error)));
template <class T>
class OutParam {
 public:
  explicit OutParam(Owned<T>& owner) : owner_(owner) {}
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  ~OutParam() { owner_.reset(raw_); }
  operator T**() { return &raw_; }

 private:
  Owned<T>& owner_;
  T* raw_ = nullptr;
};

}  // namespace media
