#pragma once

#include <chrono>
#include <functional>

namespace media {

// The graph's own threads that call into the platform's modules and may never return: a
// file's build (FileOpening) and the stop of a stalled file's graph (FileGraph::StopAside),
// held as long as a reader that a share holds. Each is detached, as nothing may wait for it
// without a bound, and counted from its start until `work` has returned and let go of
// everything it captured, so that the program's end knows whether the platform's modules are
// still in use (see PlatformStart).
void StartPlatformThread(std::function<void()> work);

// Any thread: the number of those threads whose work has not returned.
int UnfinishedPlatformThreads();

// UI thread: waits until none of those threads runs, for `bound` at most; whether none runs.
// Messages that other threads send to the UI thread's windows are handled meanwhile: a graph
// released on another thread has the windows it made on the UI thread destroyed through them.
bool AwaitPlatformThreads(std::chrono::milliseconds bound);

}  // namespace media
