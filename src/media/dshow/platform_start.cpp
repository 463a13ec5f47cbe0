#include "media/platform_start.h"
#include "media/dshow/dshow_api.h"
#include "media/dshow/platform_error.h"
#include "media/dshow/platform_thread.h"

namespace media {

// DirectShow is COM: the UI thread, which makes and drives the graph and receives its events
// as window messages, joins a single-threaded apartment here, before the application object
// exists, and leaves it last. Nothing else needs starting, and nothing runs on the start's
// threads: DirectShow has no registry of its own to load, and the filters an AVI file needs
// come with the filter graph manager's own module, which the graph's activation loads.
PlatformStart::PlatformStart() {
  CheckPlatform(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

// Leaving the apartment unloads the platform's modules that were loaded in it. A build of a
// given-up graph that never returned, or the stop of a stalled file's graph (still held by its
// reader, or releasing the graph once the share has answered), may still run inside them, and
// so do their own threads: the process then ends here, at once, with the exit code of a normal
// end, without unloading anything under them (Wine's parser crashes the process otherwise).
PlatformStart::~PlatformStart() {
  if (UnfinishedPlatformThreads() == 0) {
    CoUninitialize();
  } else {
    TerminateProcess(GetCurrentProcess(), 0);
  }
}

// The apartment was joined by the constructor.
void PlatformStart::WaitForFramework() {}

// DirectShow loads a file's filters as it renders the file; none can be loaded ahead.
void PlatformStart::LoadPluginsAhead() {}

}  // namespace media
