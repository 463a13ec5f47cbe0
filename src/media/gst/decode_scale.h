#pragma once

#include <gst/gst.h>

namespace media {

// Decoding no more than the window shows. The libav decoder of Motion JPEG can decode at a
// half or a quarter of the picture's size; it is chosen for pictures large enough for that,
// and the file's chain has it decode at the smallest such scale that still covers the show's
// window in both directions (it names the picture's colours itself, so that they do not
// follow the reduced size). Measured
// against the source picture shrunk to the window, a picture decoded so and stretched by the
// renderer loses nothing against one decoded in full (bench/README.md). MPEG-4 part 2 is
// decoded in full: at a reduced scale its motion compensation drifts visibly within a group
// of pictures.

// The reduced scale, as the power of two the picture's sides are divided by (0: full, at
// most `most`), at which a picture of `width` x `height` still covers `window_width` x
// `window_height` in both directions. A side is divided rounding up, as the decoders do.
int CoveringScale(int width, int height, int window_width, int window_height, int most);

// The decoder to prefer for a stream of `caps`, that decodes it at a reduced scale; null when
// the stream's pictures are not large enough for one, or no such decoder takes them.
const char* ReducedScaleDecoder(const GstCaps* caps);
// Whether `decoder` is one that decodes at a reduced scale.
bool DecodesAtReducedScale(GstElement* decoder);
// A streaming thread: has `decoder`, one that decodes at a reduced scale and was just made,
// decode each picture at the covering scale for the show's window, set when its input's
// format arrives.
void DecodeAtCoveringScale(GstElement* decoder);

}  // namespace media
