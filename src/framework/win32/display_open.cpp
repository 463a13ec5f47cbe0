#include "framework/display_open.h"

namespace framework {

// A Windows program always has the desktop of its session to show on.
void RequireDisplay() {}

}  // namespace framework
