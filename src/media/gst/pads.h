#pragma once

#include <gst/gst.h>

#include <string>

#include "media/gst/gst_owned.h"

namespace media {

// The first of `element`'s pads in `direction`; null when it has none.
Owned<GstPad> FirstPad(GstElement* element, GstPadDirection direction);

// Whether `element`'s static pad "sink" is linked; false when it has none.
bool InputLinked(GstElement* element);

// Unlinks every pad of `element` from its peer.
void UnlinkAll(GstElement* element);

// The media type of what `pad` carries ("video/x-raw", ...), from its current caps or else
// from what it can carry; empty when it cannot tell.
std::string CapsName(GstPad* pad);

}  // namespace media
