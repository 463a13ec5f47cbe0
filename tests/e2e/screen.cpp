/*
 * Wraps one Xlib connection to the default display for the tests. It reads single pixels of the
 * root window, lists the root's children with their name and pid from window properties, reads
 * Motif decoration hints, and sends close requests and move-resizes. Calls that change anything
 * end in XSync, so the server has handled them before returning. The error handler is process-wide
 * and set before the connection opens.
 */
#include "e2e/screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>

namespace e2e {
namespace {

// Windows of other programs may vanish between listing and asking about them.
int IgnoreError(Display*, XErrorEvent*) {
  // Returning keeps Xlib going; a failed query then shows up in its call's return value, which
  // callers check.
  return 0;
}

// Skips null, so a property that never came back is released harmlessly.
struct XFreeDeleter {
  void operator()(void* p) const {
    if (p != nullptr) XFree(p);
  }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// Reads a property of `window` as an array of items of `format` bits; empty when absent.
struct Property {
  XPtr<unsigned char> data;
  unsigned long items = 0;
};

// Asks for up to 1024 32-bit units. When the property is absent, actual_type is None, and this
// leaves items at 0.
Property ReadProperty(Display* display, Window window, const char* name, Atom type) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  Property property;
  if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actual_type, &actual_format,
                         &items, &after, &data) == Success) {
    property.data.reset(data);
    property.items = actual_type == None ? 0 : items;
  }
  return property;
}

// Scales one masked colour field to 0-255. With a 565 red mask 0xF800: shift 11, max 31; a field
// of 16 gives 16 * 255 / 31 = 131. A zero mask returns 0 before the loop, which would otherwise
// never end.
int Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

Screen::Screen() {
  XSetErrorHandler(&IgnoreError);
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
  root_ = DefaultRootWindow(display_);
}

Screen::~Screen() {
  XCloseDisplay(display_);
}

Rgb Screen::Pixel(int x, int y) const {
  // One pixel in ZPixmap form, so XGetPixel yields a packed value that the image's masks split.
  XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("cannot read the screen");
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const Rgb rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                Channel(pixel, image->blue_mask)};
  XDestroyImage(image);
  return rgb;
}

std::vector<TopLevel> Screen::TopLevels() const {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<TopLevel> result;
  // A failed query gives an empty list.
  if (XQueryTree(display_, root_, &root, &parent, &children, &count) == 0) return result;
  XPtr<Window> owned(children);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // A window that went away after the listing is skipped.
    if (XGetWindowAttributes(display_, children[i], &attributes) == 0) continue;
    result.push_back(TopLevel{children[i], NameOf(children[i]), PidOf(children[i]), attributes.x,
                              attributes.y, attributes.width, attributes.height,
                              attributes.map_state == IsViewable});
  }
  return result;
}

bool Screen::AsksForNoDecorations(Window window) const {
  // flags, functions, decorations, input mode, status; bit 1 of flags: decorations are set.
  const Atom hints_atom = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
  const Property hints = ReadProperty(display_, window, "_MOTIF_WM_HINTS", hints_atom);
  // The decorations value is the third long; fewer items leave nothing to test.
  if (hints.items < 3) return false;
  const auto* values = reinterpret_cast<const long*>(hints.data.get());
  // Bit 2 of flags marks the decorations field as set; a value of 0 there asks for none.
  return (values[0] & 2) != 0 && values[2] == 0;
}

void Screen::SendDeleteWindow(Window window) const {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void Screen::MoveResize(Window window, int x, int y, int width, int height) const {
  XMoveResizeWindow(display_, window, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(display_, False);
}

std::string Screen::NameOf(Window window) const {
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Property name = ReadProperty(display_, window, "_NET_WM_NAME", utf8);
  // Falls back to the older property, accepting any type.
  if (name.items == 0) name = ReadProperty(display_, window, "WM_NAME", AnyPropertyType);
  if (name.items == 0) return {};
  // For 8-bit data, items counts bytes, so no terminator is relied on.
  return std::string(reinterpret_cast<const char*>(name.data.get()), name.items);
}

pid_t Screen::PidOf(Window window) const {
  const Property pid = ReadProperty(display_, window, "_NET_WM_PID", XA_CARDINAL);
  if (pid.items == 0) return 0;
  // Xlib returns 32-bit data as longs, so the first long holds the pid.
  return static_cast<pid_t>(*reinterpret_cast<const long*>(pid.data.get()));
}

}  // namespace e2e
