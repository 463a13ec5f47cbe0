#pragma once

#include <thread>

namespace media {

// Starts the media framework on threads of its own, so that its work overlaps the UI
// thread's: first the framework itself (its plugin registry) and what the graph's activation
// needs beside the window system's start, then, once the graph exists, the plugins that play
// AVI files, while the window is shown and the player waits to start its first file. Created
// by main before the application object. UI thread.
class PlatformStart {
 public:
  PlatformStart();
  ~PlatformStart();
  PlatformStart(const PlatformStart&) = delete;
  PlatformStart& operator=(const PlatformStart&) = delete;

  // Returns once the media framework can be used and the graph can be activated.
  void WaitForFramework();

  // Loads the plugins an AVI file needs, in the background. Call after the graph is active:
  // loading holds the plugin registry, which the graph's activation needs too.
  void LoadPluginsAhead();

 private:
  std::thread framework_;
  std::thread plugins_;
};

}  // namespace media
