/*
 * Polls `done` while handling Qt events, waiting at most 20 ms each time, and gives `done` one
 * last look once the time is up.
 */
#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testing_support {

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace testing_support
