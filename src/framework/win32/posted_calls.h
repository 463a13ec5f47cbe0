#pragma once

#include <windows.h>

#include <functional>

namespace framework {

// Calls carried to the UI thread as posted messages: each call travels in the lParam of one
// kCallMessage to a message window, so it keeps its place among the thread's other messages.
// The call is owned by the message until RunCall or DropQueuedCalls takes it.
constexpr UINT kCallMessage = WM_APP + 100;

// Queues `call` for `window`; false when it could not be posted (the window has gone), and the
// call is then dropped. Any thread.
bool PostCall(HWND window, std::function<void()> call);

// Runs the call a kCallMessage carried, inside the event loop's catch point. UI thread.
void RunCall(LPARAM call);

// Drops the calls still queued for `window`. UI thread, before the window goes.
void DropQueuedCalls(HWND window);

}  // namespace framework
