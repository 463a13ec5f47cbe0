#pragma once

#include <gst/gst.h>

#include "media/gst/gst_owned.h"

namespace media {

// Pictures fitted to the window before they reach the renderer. The drawing element takes
// pictures in one format at the window's size; a file's chain converts and stretches its
// pictures to exactly that, so that its first picture is made ready while the file waits for
// its turn, and every file brings the renderer the same picture: the renderer keeps its
// set-up and its shared picture buffers across files instead of negotiating both again, and
// its own converter passes the pictures through. Where the window's size changed after the
// file was opened, the renderer's converter fits the file's pictures to the new size.

// A converter that turns pictures into another format and stretches them to another size,
// whatever their aspect ratio, named `name`; null when it is not installed. 8-bit pictures
// need no dithering for an 8-bit screen, and chroma taken as it is costs a third less than
// resampled chroma, a difference nobody sees at the window's size.
Owned<GstElement> MakeWindowScaler(const char* name);

// The picture `drawing` draws as it stands (its format and the window's size, square pixels,
// and a variable frame rate, 0/1: the rate the renderer's converter gives its own output, so
// that it finds its input equal to its output and passes the pictures through untouched; with
// no rate it copied every picture into a new set of buffers at each file); null when
// `drawing` is null or does not know its window's size and format yet. UI thread.
Owned<GstCaps> DrawnPicture(GstElement* drawing);

// A streaming thread of the chain whose bin is `bin`: converts the pictures of `pad` to
// `drawn` (see DrawnPicture) inside the bin. Returns the pad that offers them; it offers them
// as `drawn` whatever the file's frame rate, and asks the file's chain for no other picture
// once it is linked. Returns `pad` itself when the converter cannot be made.
Owned<GstPad> FitToWindow(GstElement* bin, GstPad* pad, const GstCaps* drawn);

}  // namespace media
