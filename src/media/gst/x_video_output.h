#pragma once

#include <gst/gst.h>

#include "media/video_output.h"

namespace media {

// The video output into an X window: the renderer bin (see renderer_bin.h) docked with its
// drawing element's window control (GstVideoOverlay). UI thread only.
class XVideoOutput : public VideoOutput {
 public:
  // `renderer`: the renderer bin, borrowed; it outlives the output.
  explicit XVideoOutput(GstElement* renderer);

  bool Dock(std::uintptr_t window) override;
  void Place(framework::TSize size) override;
  void Expose() override;
  bool InputConnected() const override;
  void Undock() override;

 private:
  GstElement* renderer_;
  GstElement* overlay_;  // the drawing element, when it has window control; else null
};

}  // namespace media
