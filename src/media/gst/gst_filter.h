#pragma once

#include <gst/gst.h>

#include "media/graph_backend.h"
#include "media/gst/gst_owned.h"

namespace media {

// A filter of the graph on GStreamer: one element, owned by the handle and stopped (set to
// NULL) when the handle goes. Made and owned by GstGraphBackend. UI thread only.
class GstFilter : public GraphFilter {
 public:
  explicit GstFilter(Owned<GstElement> element) : element_(std::move(element)) {}
  ~GstFilter() override { gst_element_set_state(element_.get(), GST_STATE_NULL); }
  GstFilter(const GstFilter&) = delete;
  GstFilter& operator=(const GstFilter&) = delete;

  // Borrowed: valid as long as the handle.
  GstElement* Element() const { return element_.get(); }

 private:
  Owned<GstElement> element_;  // never null
};

// The element of `filter`, which GstGraphBackend made; null for null. For the backend, and for
// tests and benchmarks that look into the graph on GStreamer.
inline GstElement* ElementOf(const GraphFilter* filter) {
  return filter == nullptr ? nullptr : static_cast<const GstFilter*>(filter)->Element();
}

}  // namespace media
