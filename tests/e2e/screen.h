#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// A top-level window as the X server sees it: a child of the root window.
struct TopLevel {
  Window id = 0;
  std::string name;  // _NET_WM_NAME, else WM_NAME
  pid_t pid = 0;     // _NET_WM_PID, 0 when not set
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;  // mapped, and every ancestor mapped
};

// The test's own connection to the display named by $DISPLAY. X errors about windows that
// went away while being looked at are ignored; everything else a test asks for is answered
// by the server before the call returns.
class Screen {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The colour on the screen at (x, y) of the root window.
  Rgb Pixel(int x, int y) const;

  // Every child of the root window, in stacking order.
  std::vector<TopLevel> TopLevels() const;

  // Whether the window's _MOTIF_WM_HINTS ask for no decorations (no frame, no title bar).
  bool AsksForNoDecorations(Window window) const;

  // Sends the window manager's close request (WM_PROTOCOLS / WM_DELETE_WINDOW).
  void SendDeleteWindow(Window window) const;

  // Asks the server to move and resize the window, as a window manager would.
  void MoveResize(Window window, int x, int y, int width, int height) const;

 private:
  std::string NameOf(Window window) const;
  pid_t PidOf(Window window) const;

  Display* display_ = nullptr;
  Window root_ = 0;
};

}  // namespace e2e
