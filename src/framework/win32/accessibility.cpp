#include "framework/accessibility.h"

namespace framework {

// Windows' accessibility asks the window itself, through its messages: nothing waits for it
// on the way to the first picture.
void KeepAccessibilityOffTheBus() {}

}  // namespace framework
