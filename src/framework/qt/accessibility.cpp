#include "framework/accessibility.h"

#include <cstdlib>

namespace framework {

// Qt's accessibility bridge is made when the first widget is shown. Unless it is given an
// accessibility bus of its own, it first connects to the session bus and asks it whether the
// accessibility service runs, each time waiting up to 25 s for an answer while the UI thread
// waits for it. Given a bus address that names no transport, it gives up on it at once and
// asks the session bus nothing. Whatever the desktop says, the show offers nothing there.
void KeepAccessibilityOffTheBus() {
  setenv("AT_SPI_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace framework
