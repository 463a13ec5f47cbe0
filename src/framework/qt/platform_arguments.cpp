#include "framework/platform_arguments.h"

namespace framework {
namespace {

// The program's name, and Qt's X11 platform. The renderer draws into the window as an X
// window, so the window must be one in a Wayland session too (through XWayland), whatever Qt
// plugins are installed; an argument outranks QT_QPA_PLATFORM.
struct QtArguments {
  char name[sizeof "QuorvelPlayer"] = "QuorvelPlayer";
  char platform_option[sizeof "-platform"] = "-platform";
  char platform[sizeof "xcb"] = "xcb";
  char* argv[4] = {name, platform_option, platform, nullptr};
};

QtArguments g_qt_arguments;

}  // namespace

PlatformArguments& FixedPlatformArguments() {
  static PlatformArguments arguments{3, g_qt_arguments.argv};
  return arguments;
}

}  // namespace framework
