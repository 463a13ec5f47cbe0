#include "framework/platform_arguments.h"

namespace framework {
namespace {

// Win32 reads no arguments from these: the window system takes nothing from the command line.
// Only the program's name is handed on, as a C runtime would.
char g_name[] = "QuorvelPlayer";
char* g_argv[] = {g_name, nullptr};

}  // namespace

PlatformArguments& FixedPlatformArguments() {
  static PlatformArguments arguments{1, g_argv};
  return arguments;
}

}  // namespace framework
