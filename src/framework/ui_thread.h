#pragma once

#include <QObject>

#include <functional>

namespace framework {

// Queues `call` to run on the thread of `context` (the UI thread for UI objects), behind the
// events already queued. Any thread may call. If `context` is destroyed first, the call is
// dropped.
void PostCall(QObject* context, std::function<void()> call);

// Handles the UI thread's pending events for at most `max_wait_ms`, waiting for more while
// there are none. Used to keep the UI alive while the UI thread waits for something else.
// Returns false when the UI thread's event loop is ending (the application was asked to quit)
// or there is no application: events are then no longer handled until the application's own
// loop has returned, and every further call would return at once, so the caller stops calling
// and waits in its own way. UI thread only.
bool ProcessPendingEvents(int max_wait_ms);

}  // namespace framework
