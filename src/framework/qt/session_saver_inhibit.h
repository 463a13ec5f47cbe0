#pragma once

#include <memory>
#include <string>

namespace framework {

// The session bus this process was given: DBUS_SESSION_BUS_ADDRESS, or else the user's bus
// socket in XDG_RUNTIME_DIR. Empty when there is neither: the bus library would then launch a
// private bus of its own for the X display, where no screen saver listens.
std::string SessionBusAddress();

// The inhibition of the desktop session's own screen saver, asked for from
// org.freedesktop.ScreenSaver on the session bus at `address` in the name of `application`. At most
// one inhibition (its cookie) is held; a refused Inhibit is not asked again until the next hold.
//
// A session bus may not answer at all (its daemon stopped, or a socket that takes the
// connection and never speaks), so nothing here ever waits for it on the caller's thread: a
// thread of its own keeps a private connection to the bus (never Qt's shared session
// connection, whose lock the window system's own calls would wait for) and makes every call
// there, each bounded by kCallBound. A call that runs out of time counts as refused; an
// inhibition granted too late for its answer to be read is dropped by the screen saver when
// the connection closes.
//
// Create and use on one thread (the UI thread); Set and the destructor never wait for the bus.
class SessionSaverInhibit {
 public:
  SessionSaverInhibit(std::string address, std::string application);
  // Hands back the inhibition held. Waits for that at most a fifth of a second: a thread
  // still busy with the bus then finishes on its own, and the process may end under it.
  ~SessionSaverInhibit();
  SessionSaverInhibit(const SessionSaverInhibit&) = delete;
  SessionSaverInhibit& operator=(const SessionSaverInhibit&) = delete;

  // Asks for the inhibition (true) or hands it back (false); takes effect on the bus thread.
  void Set(bool on);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace framework
