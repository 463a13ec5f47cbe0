#pragma once

namespace framework {

// Makes the program's icon MAINICON the icon of every window of the application, and so of the
// main form's taskbar button. The icon is built into the program, so that it shows also where
// the icon theme does not hold it. Call once the application object exists; UI thread only.
void UseProgramIcon();

}  // namespace framework
