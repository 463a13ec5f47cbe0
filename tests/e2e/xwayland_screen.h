#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <optional>
#include <vector>

#include "e2e/screen.h"

namespace e2e {

// A top-level window inside the frame weston's window manager gave it.
struct FramedWindow {
  Window id = 0;
  int width = 0;
  int height = 0;
};

// The test's own connection to the X display XWayland serves under weston (named by
// $DISPLAY). Weston's window manager puts each top-level window into a frame of its own, so
// windows are looked for one level below the root window's children; XWayland keeps each
// top-level window's picture apart (it is a Wayland surface) and none for the root window, so
// pictures are read from the window rather than the screen.
class XWaylandScreen {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  XWaylandScreen();
  ~XWaylandScreen();
  XWaylandScreen(const XWaylandScreen&) = delete;
  XWaylandScreen& operator=(const XWaylandScreen&) = delete;

  // The viewable framed window of the process `pid`, when there is one.
  std::optional<FramedWindow> WindowOf(pid_t pid) const;

  // The colour at (x, y) of the window's own picture; black when it cannot be read.
  Rgb Pixel(Window window, int x, int y) const;

 private:
  std::vector<Window> Children(Window window) const;
  pid_t PidOf(Window window) const;

  Display* display_ = nullptr;
  Atom pid_atom_ = 0;
};

}  // namespace e2e
