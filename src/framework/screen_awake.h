#pragma once

#include <memory>

namespace framework {

// Keeps the screen awake while video plays: while held, neither the X screen saver nor DPMS
// power saving starts, however long no one touches the keyboard or mouse; released (and when
// this object goes) the screen may sleep again after the usual idle time.
//
// On the X display it suspends the MIT-SCREEN-SAVER extension's saver on Qt's own connection
// (the suspension covers DPMS as well). Where the desktop session runs a screen saver of its
// own behind org.freedesktop.ScreenSaver on the session bus, it also asks that to inhibit
// itself; those calls are made on a thread of their own, each with a short bound, so a bus
// that never answers holds up nothing but the inhibition, and without a session bus or that
// service nothing is asked. The X server and the session's screen saver both drop what this process
// asked for when it dies, so a crash leaves no screen awake behind.
//
// Without an X connection (Qt's offscreen platform) it does nothing. Create after the
// application object and destroy before it; UI thread only.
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
