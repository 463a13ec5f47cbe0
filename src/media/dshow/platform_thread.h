#pragma once

#include <functional>

namespace media {

// The graph's own threads that call into the platform's modules and may never return: a
// file's build (FileOpening) and the stop of a stalled file's graph (FileGraph::StopAside),
// held as long as a reader that a share holds. Each is detached, as nothing may wait for it,
// and counted from its start until `work` has returned and let go of everything it captured,
// so that the program's end knows whether the platform's modules are still in use (see
// PlatformStart).
void StartPlatformThread(std::function<void()> work);

// Any thread: the number of those threads whose work has not returned.
int UnfinishedPlatformThreads();

}  // namespace media
