#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace framework {

// The connection to the display is lost for good (its server ended or went away): the
// program can show nothing any more and ends with exit code 1. Its crash report says so.
class EDisplayLost : public std::runtime_error {
 public:
  explicit EDisplayLost(const std::string& display)
      : std::runtime_error("The connection to the X display \"" + display + "\" was lost.") {}
};

// No connection to the display could be made at start (no server there, or one that refuses
// this user): the program has nothing to show on and ends with exit code 1. The message names
// the display, or says that none was given.
class EDisplayNotOpened : public std::runtime_error {
 public:
  explicit EDisplayNotOpened(const std::string& display)
      : std::runtime_error(display.empty()
                               ? "No X display could be opened: DISPLAY is not set."
                               : "The X display \"" + display + "\" could not be opened.") {}
};

// Watches for the loss of the display the program shows on, where the window system is a
// connection that can break under a running program. The first connection found broken ends
// the program at once, with exit code 1, on the thread that found it (std::_Exit: no static
// destructors, no atexit handlers). Before that, `on_lost` is called once, on that thread,
// with the display's name, so that a report can be stored; it must not wait for the UI
// thread's event loop, which has ended.
// Create after the application object; one per process.
class DisplayLossWatch {
 public:
  explicit DisplayLossWatch(std::function<void(const std::string& display)> on_lost);
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

}  // namespace framework
