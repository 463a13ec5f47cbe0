#pragma once

namespace framework {

// The arguments the program hands its window system in place of its own command line, which
// it never reads: an argument such as -display or -platform would otherwise change what it
// does. Fixed for the whole run; the window system may keep pointers into them.
struct PlatformArguments {
  int argc;
  char** argv;
};

PlatformArguments& FixedPlatformArguments();

}  // namespace framework
