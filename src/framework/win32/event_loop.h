#pragma once

#include <windows.h>

#include <functional>

namespace framework {

// The UI thread's message loop, as the framework's pieces share it.

// The application's hidden window, which takes the calls posted to the UI thread; null while
// no application object exists. Any thread.
HWND ApplicationWindow();

// Whether the application was asked to quit and its loop has not returned yet. UI thread.
bool LoopEnding();

// Hands a message taken from the queue to its window, inside the loop's catch point.
void DispatchQueued(const MSG& message);

// Removes the messages numbered `first` to `last` queued for `window`, handing each to `release`
// (which frees what its parameters own). A take filtered to a window and a range still yields
// the thread's quit message: that one is put back for the loop that waits for it, and the
// removal stops there, so a close request taken meanwhile is never lost. UI thread.
void DropQueued(HWND window, UINT first, UINT last,
                const std::function<void(const MSG&)>& release = nullptr);

// The session is ending (log-off or shut-down): Windows ends the process once the message
// that says so returns, so the program's end runs now: the application's clean-up, then the
// process ends with exit code 0.
[[noreturn]] void EndSession();

}  // namespace framework
