#pragma once

#include <thread>

namespace media {

// Starts the media framework on a thread of its own, so that its work overlaps the UI
// thread's: the framework itself (its plugin registry) and what the graph's activation needs,
// beside the window system's start. The plugins that play AVI files are left to the first
// file's opening, during the wait after the window is shown: loaded beside the showing, they
// held it back by some 10 ms and brought the first picture no earlier. Created by main before
// the application object. UI thread.
class PlatformStart {
 public:
  PlatformStart();
  ~PlatformStart();
  PlatformStart(const PlatformStart&) = delete;
  PlatformStart& operator=(const PlatformStart&) = delete;

  // Returns once the media framework can be used and the graph can be activated.
  void WaitForFramework();

 private:
  std::thread framework_;
};

}  // namespace media
