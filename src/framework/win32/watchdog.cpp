#include "framework/watchdog.h"

namespace framework {

// The program runs in the user's desktop session, where no service manager watches its loop
// and restarts it: there is nothing to tell, and FeedInterval stays zero.
class Watchdog::TLoopTimer {};

Watchdog::Watchdog() = default;

Watchdog::~Watchdog() = default;

}  // namespace framework
