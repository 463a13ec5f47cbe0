#include "support/wait.h"

#include <QEventLoop>
#include <QTimer>

namespace testing_support {

// Runs a nested event loop that looks at `done` every `look_ms`: the events that make it true
// are handled as they come, and the thread sleeps in between. `done` is asked once per look,
// so a condition that consumes what it looks at works too.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms, int look_ms) {
  if (done()) return true;
  bool reached = false;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) {
      reached = true;
      loop.quit();
    }
  });
  poll.start(look_ms);
  QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
  loop.exec();
  return reached;
}

}  // namespace testing_support
