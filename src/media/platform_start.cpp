/*
 * Constructing it starts a thread that runs gst_init, so the framework starts beside the caller's
 * own work.
 */
#include "media/platform_start.h"

#include <gst/gst.h>

namespace media {

PlatformStart::PlatformStart() : thread_([] { gst_init(nullptr, nullptr); }) {}

}  // namespace media
