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
void ProcessPendingEvents(int max_wait_ms);

}  // namespace framework
