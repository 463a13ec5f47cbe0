/*
 * Makes the platform graph on GStreamer, with the X renderer for a window output and the null
 * renderer otherwise.
 */
#include "media/platform_graph.h"

#include "media/gst/gst_graph_backend.h"

namespace media {

std::unique_ptr<GraphBackend> MakePlatformGraph(VideoOutputKind output) {
  return std::make_unique<GstGraphBackend>(output == VideoOutputKind::kWindow ? MakeXRenderer
                                                                              : MakeNullRenderer);
}

}  // namespace media
