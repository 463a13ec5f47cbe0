/*
 * Makes the renderer for running without a display: a clocked fakesink, paired with a
 * NullVideoOutput that borrows it.
 */
#include "media/gst/null_video_output.h"

#include "media/gst/pads.h"
#include "media/gst/renderer_maker.h"

namespace media {

GstRenderer MakeNullRenderer(const std::string& name) {
  GstRenderer made{Sink(gst_element_factory_make("fakesink", name.c_str())), nullptr};
  // When the factory fails, both the element and the output stay null.
  if (made.element == nullptr) return made;
  g_object_set(made.element.get(), "sync", TRUE, nullptr);
  made.output = std::make_unique<NullVideoOutput>(made.element.get());
  return made;
}

bool NullVideoOutput::InputConnected() const {
  return InputLinked(renderer_);
}

}  // namespace media
