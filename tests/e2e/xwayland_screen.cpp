/*
 * Finds a process's framed top-level window on the X display and reads single pixels from it.
 * WindowOf walks the root window's children, then each one's children, matching the pid through
 * PidOf and keeping only viewable windows. Children and PidOf wrap Xlib queries and free the
 * buffers Xlib returns.
 */
#include "e2e/xwayland_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace e2e {

XWaylandScreen::XWaylandScreen() {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) throw std::runtime_error("cannot open XWayland's display");
  // Interned once here so PidOf does not look the atom up for every window it checks.
  pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
}

XWaylandScreen::~XWaylandScreen() {
  XCloseDisplay(display_);
}

std::optional<FramedWindow> XWaylandScreen::WindowOf(pid_t pid) const {
  for (const Window frame : Children(DefaultRootWindow(display_))) {
    for (const Window window : Children(frame)) {
      XWindowAttributes attributes;
      // The first viewable match wins; windows whose attributes cannot be read are passed over.
      if (PidOf(window) == pid && XGetWindowAttributes(display_, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        return FramedWindow{window, attributes.width, attributes.height};
      }
    }
  }
  return std::nullopt;
}

Rgb XWaylandScreen::Pixel(Window window, int x, int y) const {
  XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  // XWayland's windows are 24-bit true colour: 8 bits each of red, green and blue.
  const unsigned long pixel = XGetPixel(image, 0, 0);
  // Freed only after XGetPixel has read from it.
  XDestroyImage(image);
  return Rgb{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
             static_cast<int>(pixel & 0xff)};
}

std::vector<Window> XWaylandScreen::Children(Window window) const {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // XQueryTree returns 0 on failure, which gives an empty list.
  if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return {};
  std::vector<Window> result(children, children + count);
  if (children != nullptr) XFree(children);
  return result;
}

pid_t XWaylandScreen::PidOf(Window window) const {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) != Success) {
    return 0;
  }
  // Xlib returns 32-bit format properties as an array of long; anything but one item gives 0.
  const pid_t pid = items == 1 ? static_cast<pid_t>(*reinterpret_cast<const long*>(data)) : 0;
  if (data != nullptr) XFree(data);
  return pid;
}

}  // namespace e2e
