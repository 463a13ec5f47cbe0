#pragma once

#include <gst/gst.h>

#include <string>

#include "media/gst/gst_owned.h"

namespace media {

// The video renderer as one element named `name`: a converter that turns each picture into
// the screen's format and stretches it to the window's size, whatever its aspect ratio, and
// the X renderer that draws it into the window. The converter stays with the renderer for the
// whole run: files' chains bring it pictures fitted to the window already (see
// window_picture.h), which it passes through, and it fits those of an in-path filter, and
// those of a file opened before the window's size changed. Returns null when either part is
// not installed.
Owned<GstElement> MakeRendererBin(const std::string& name);

// The element of `renderer` that draws into the window (it has the window control); borrowed,
// valid as long as `renderer`; null for a renderer that is not such a bin.
GstElement* DrawingElement(GstElement* renderer);

}  // namespace media
