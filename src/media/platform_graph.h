#pragma once

#include <memory>

#include "media/graph_backend.h"

namespace media {

// Where the graph's video renderer shows the pictures: in a native window of the window
// system (X on Linux), or nowhere, for running the player without a display (the pictures are
// still taken in time, so files play at their own pace).
enum class VideoOutputKind { kWindow, kNull };

// The graph backend of the platform this program is built for, with `output`; the program
// entry chooses. Call after the media framework has started (see PlatformStart).
std::unique_ptr<GraphBackend> MakePlatformGraph(VideoOutputKind output);

}  // namespace media
