#include "framework/ui_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace framework {

void PostCall(QObject* context, std::function<void()> call) {
  QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// A nested loop for a short while: events are handled as they arrive and the thread sleeps
// when there are none (processEvents with a time limit would spin).
void ProcessPendingEvents(int max_wait_ms) {
  QEventLoop loop;
  QTimer::singleShot(max_wait_ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace framework
