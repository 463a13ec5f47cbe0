#pragma once

#include <gst/gst.h>

namespace media {

// Hands every message posted on `pipeline`'s bus to `handler`, with `data`, on the thread that
// posted it (a sync handler, which owns each message it drops); a null `handler` stops that,
// and messages posted after go nowhere.
void SetBusHandler(GstElement* pipeline, GstBusSyncHandler handler, gpointer data);

}  // namespace media
