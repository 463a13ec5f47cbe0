#pragma once

namespace framework {

// Whether the process has been asked to close (by the session or the service manager from
// outside, or the main form closed). Any thread, lock-free; once true it stays true. Code that holds the UI
// thread for a bounded while (waiting for a file's first picture) looks at it, so that the
// request is honoured within a moment rather than at the end of the wait.
bool CloseRequested();

// Marks the process as asked to close. Safe in a signal handler or a fault filter.
void MarkCloseRequested();

}  // namespace framework
