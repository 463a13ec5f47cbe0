#include "media/platform_start.h"
#include "media/dshow/dshow_api.h"
#include "media/dshow/platform_error.h"
#include "media/dshow/platform_thread.h"

#include <chrono>

namespace media {
namespace {

// How long the end waits for the platform's threads (see ~PlatformStart): a stop that is about
// to end takes 10 to 25 ms, and a close request still ends the program within a second.
constexpr std::chrono::milliseconds kPlatformThreadsEnd{500};

}  // namespace

// DirectShow is COM: the UI thread, which makes and drives the graph and receives its events
// as window messages, joins a single-threaded apartment here, before the application object
// exists, and leaves it last. Nothing else needs starting, and nothing runs on the start's
// threads: DirectShow has no registry of its own to load, and the filters an AVI file needs
// come with the filter graph manager's own module, which the graph's activation loads.
PlatformStart::PlatformStart() {
  CheckPlatform(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

// Leaving the apartment unloads the platform's modules that were loaded in it, and the end of
// the process that follows tears down what those modules run on. A build of a file, or the
// stop of a stalled file's graph, may still run inside them on a thread of its own: one that
// is about to end (a stop whose share has just answered again, releasing its graph) is given a
// moment to, as a process that ends under such a thread can crash (under Wine it does). One
// held longer (a share that never answers) is left: the process then ends here, with the exit
// code of a normal end, without unloading anything under it.
PlatformStart::~PlatformStart() {
  if (AwaitPlatformThreads(kPlatformThreadsEnd)) {
    CoUninitialize();
  } else {
    TerminateProcess(GetCurrentProcess(), 0);
  }
}

// The apartment was joined by the constructor.
void PlatformStart::WaitForFramework() {}

}  // namespace media
