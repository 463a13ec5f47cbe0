#pragma once

namespace framework {

// Throws EDisplayNotOpened when the program's window system has no display to show on (on
// X11: no connection can be made to the display that DISPLAY names). Without this check the
// window system would end the process with an abort when the application object is made,
// saying nothing about which display failed. Call before the application object; any thread.
void RequireDisplay();

}  // namespace framework
