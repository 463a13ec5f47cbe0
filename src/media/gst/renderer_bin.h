#pragma once

#include <gst/gst.h>

#include <string>

#include "media/gst/gst_owned.h"

namespace media {

// The video renderer as one element named `name`: a converter that turns each picture into
// the screen's format and stretches it to the window's size, whatever its aspect ratio, and
// the X renderer that draws it into the window. The converter stays with the renderer for the
// whole run, so files of the same size and format keep its set-up and its shared picture
// buffers instead of negotiating both again at every change of file. Returns null when either
// part is not installed.
Owned<GstElement> MakeRendererBin(const std::string& name);

// The element of `renderer` that draws into the window (it has the window control); borrowed,
// valid as long as `renderer`.
GstElement* DrawingElement(GstElement* renderer);

}  // namespace media
