#pragma once

#include <windows.h>

namespace framework {

// Gives `window` the program's icon, once UseProgramIcon has loaded it. UI thread.
void ApplyProgramIcon(HWND window);

}  // namespace framework
