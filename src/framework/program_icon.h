#pragma once

#include <QIcon>

namespace framework {

// The program's icon MAINICON, drawn at 16, 24, 32, 48 and 256 pixels and built into the
// program, so that it shows also where the icon theme does not hold it.
QIcon ProgramIcon();

// Makes MAINICON the icon of every window of the application, and so of the main form's
// taskbar button. Call once the application object exists; UI thread only.
void UseProgramIcon();

}  // namespace framework
