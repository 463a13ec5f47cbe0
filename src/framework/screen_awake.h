#pragma once

#include <memory>

namespace framework {

// Keeps the screen awake while video plays: while held, neither the screen saver nor the
// display's power saving starts, however long no one touches the keyboard or mouse; released
// (and when this object goes) the screen may sleep again after the usual idle time. What it
// asked for dies with the process, so a crash leaves no screen awake behind. Asking never
// blocks the UI thread; where the platform has nothing to ask (no display connection, no
// session service), it does nothing. Create after the application object and destroy before
// it; UI thread only.
class ScreenAwake {
 public:
  ScreenAwake();
  ~ScreenAwake();
  ScreenAwake(const ScreenAwake&) = delete;
  ScreenAwake& operator=(const ScreenAwake&) = delete;

  // Holds the screen awake (true) or lets it sleep (false). Asking for what is already in
  // force changes nothing: one release ends any number of holds.
  void Hold(bool on);

 private:
  class SaverSuspend;
  class SessionInhibit;

  bool held_ = false;
  std::unique_ptr<SaverSuspend> saver_;
  std::unique_ptr<SessionInhibit> session_;
};

}  // namespace framework
