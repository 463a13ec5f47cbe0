#pragma once

namespace framework {

// The show has no controls and nothing to offer assistive technology, so the window system's
// accessibility support is kept from asking the desktop's buses anything: where it would ask,
// it does so on the UI thread, on the way to showing the window, and a bus that does not
// answer would hold the first picture and every close request for as long as it waits. Call
// first thing in main, before any thread starts (it may set the process's environment).
void KeepAccessibilityOffTheBus();

}  // namespace framework
