#pragma once

#include <QIcon>

namespace framework {

// The program's icon MAINICON, drawn at 16, 24, 32, 48 and 256 pixels and built into the
// program as a Qt resource.
QIcon ProgramIcon();

}  // namespace framework
