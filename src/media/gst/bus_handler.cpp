/*
 * Installs a sync handler on a pipeline's bus, releasing the bus reference taken to do so.
 */
#include "media/gst/bus_handler.h"

#include "media/gst/gst_owned.h"

namespace media {

void SetBusHandler(GstElement* pipeline, GstBusSyncHandler handler, gpointer data) {
  const Owned<GstBus> bus(gst_element_get_bus(pipeline));
  gst_bus_set_sync_handler(bus.get(), handler, data, nullptr);
}

}  // namespace media
