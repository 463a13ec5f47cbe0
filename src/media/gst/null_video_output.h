#pragma once

#include <gst/gst.h>

#include "media/video_output.h"

namespace media {

// The video output of no display: its renderer is a clocked sink that takes the pictures in
// time and shows nothing. Docking, placing and exposing do nothing; its input is connected as
// the real one's would be, so that the video window takes the same steps. UI thread only.
class NullVideoOutput : public VideoOutput {
 public:
  // `renderer`: the sink, borrowed; it outlives the output.
  explicit NullVideoOutput(GstElement* renderer) : renderer_(renderer) {}

  bool Dock(std::uintptr_t) override { return true; }
  void Place(framework::TSize) override {}
  void Expose() override {}
  bool InputConnected() const override;
  void Undock() override {}

 private:
  GstElement* renderer_;
};

}  // namespace media
