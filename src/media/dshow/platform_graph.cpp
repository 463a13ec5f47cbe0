/*
 * Gives the graph a DirectShow backend: the window renderer for kWindow, the hidden one for any
 * other kind.
 */
#include "media/platform_graph.h"
#include "media/dshow/dshow_graph_backend.h"

namespace media {

std::unique_ptr<GraphBackend> MakePlatformGraph(VideoOutputKind output) {
  return std::make_unique<DShowGraphBackend>(output == VideoOutputKind::kWindow ? MakeWindowRenderer
                                                                                : MakeNullRenderer);
}

}  // namespace media
