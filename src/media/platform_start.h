#pragma once

#include <thread>

namespace media {

// Starts the media framework (loading its plugin registry) on a thread of its own, so that it
// overlaps the window system's start on the UI thread; Wait() joins it. Created by main before
// the application object, waited for before the first form. UI thread.
class PlatformStart {
 public:
  PlatformStart();
  ~PlatformStart() { Wait(); }
  PlatformStart(const PlatformStart&) = delete;
  PlatformStart& operator=(const PlatformStart&) = delete;

  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace media
