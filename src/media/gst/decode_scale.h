#pragma once

#include <gst/gst.h>

namespace media {

// Decoding no more than the window shows. The libav decoders of Motion JPEG and MPEG-4 part 2
// can decode at a half or a quarter of the picture's size; the file's chain has them decode
// at the smallest such scale that still covers the show's window in both directions, and
// keeps the colours the picture has at its full size. Measured against the source picture
// shrunk to the window, a picture decoded so and stretched by the renderer loses nothing
// against one decoded in full (bench/README.md).

// The reduced scale, as the power of two the picture's sides are divided by (0: full, at
// most `most`), at which a picture of `width` x `height` still covers `window_width` x
// `window_height` in both directions. A side is divided rounding up, as the decoders do.
int CoveringScale(int width, int height, int window_width, int window_height, int most);

// Whether `decoder` is one that decodes at a reduced scale.
bool DecodesAtReducedScale(GstElement* decoder);
// A streaming thread: has `decoder`, one that decodes at a reduced scale and was just made,
// decode each picture at the covering scale for the show's window, set when its input's
// format arrives.
void DecodeAtCoveringScale(GstElement* decoder);

}  // namespace media
