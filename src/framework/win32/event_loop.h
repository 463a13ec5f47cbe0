#pragma once

#include <windows.h>

namespace framework {

// The UI thread's message loop, as the framework's pieces share it.

// The application's hidden window, which takes the calls posted to the UI thread; null while
// no application object exists. Any thread.
HWND ApplicationWindow();

// Whether the application was asked to quit and its loop has not returned yet. UI thread.
bool LoopEnding();

// Hands a message taken from the queue to its window, inside the loop's catch point.
void DispatchQueued(const MSG& message);

// The session is ending (log-off or shut-down): Windows ends the process once the message
// that says so returns, so the program's end runs now: the application's clean-up, then the
// process ends with exit code 0.
[[noreturn]] void EndSession();

}  // namespace framework
