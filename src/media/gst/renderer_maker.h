#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

#include "media/gst/gst_owned.h"
#include "media/video_output.h"

namespace media {

// A video renderer as a video output makes it: the element that joins the graph, with one
// sink pad that takes the file's decoded picture, and the output that docks it. The output
// borrows the element: it is dropped first.
struct GstRenderer {
  Owned<GstElement> element;  // null: the renderer cannot be made
  std::unique_ptr<VideoOutput> output;
};

// Makes the graph's renderer, named `name`. The program entry chooses the one its graph uses.
using RendererMaker = GstRenderer (*)(const std::string& name);

// The renderer that draws into an X window (see renderer_bin.h).
GstRenderer MakeXRenderer(const std::string& name);

// The renderer of no display: it takes the pictures in time, as a real one does, so that the
// file plays at its own pace, and shows nothing; docking it does nothing.
GstRenderer MakeNullRenderer(const std::string& name);

}  // namespace media
