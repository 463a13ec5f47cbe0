/*
 * Defines a pass-through video transform that counts each buffer it handles in a process-wide
 * atomic, and registers it by name with a "clsid" entry in its factory metadata. Class setup gives
 * it matching raw-video pads and the counting callback, and instance setup makes every element
 * work in place. RegisterTestFixedFilter must run before anything looks up the factory by name.
 */
#include "test_filter_element.h"

#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>

namespace media_test {

// Shared by every instance and never reset in this file.
std::atomic<int> g_fixed_filter_buffers{0};

namespace {

struct TestFixedFilter {
  GstBaseTransform parent;
};
struct TestFixedFilterClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(TestFixedFilter, test_fixed_filter, GST_TYPE_BASE_TRANSFORM)

GstFlowReturn CountBuffer(GstBaseTransform*, GstBuffer*) {
  // Called on the streaming thread, hence the atomic; returning OK passes the buffer on unchanged.
  ++g_fixed_filter_buffers;
  return GST_FLOW_OK;
}

void test_fixed_filter_class_init(TestFixedFilterClass* klass) {
  auto* element_class = GST_ELEMENT_CLASS(klass);
  static GstStaticPadTemplate sink = GST_STATIC_PAD_TEMPLATE(
      "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));
  static GstStaticPadTemplate src = GST_STATIC_PAD_TEMPLATE(
      "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));
  gst_element_class_add_static_pad_template(element_class, &sink);
  gst_element_class_add_static_pad_template(element_class, &src);
  gst_element_class_set_static_metadata(element_class, "Test fixed filter", "Filter/Video",
                                        "Counts the video buffers passing", "tests");
  gst_element_class_add_metadata(element_class, "clsid",
                                 "{ee30215d-164f-4a92-a4eb-9d4c13390f9f}");
  auto* transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->transform_ip = &CountBuffer;
  // Both pads accept the same raw-video caps, so passthrough would skip transform_ip and nothing
  // would be counted.
  transform_class->passthrough_on_same_caps = FALSE;
}

void test_fixed_filter_init(TestFixedFilter* self) {
  // In place, the base class hands each input buffer to transform_ip instead of making an output
  // buffer.
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}

}  // namespace

void RegisterTestFixedFilter() {
  // A null plugin registers the element for this process only; rank NONE keeps autoplugging from
  // choosing it by rank.
  gst_element_register(nullptr, "quorveltestfixedfilter", GST_RANK_NONE,
                       test_fixed_filter_get_type());
}

}  // namespace media_test
