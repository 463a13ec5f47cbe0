#include "framework/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace framework {

void PostCall(QObject* context, std::function<void()> call) {
  QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

void ProcessPendingEvents(int max_wait_ms) {
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, max_wait_ms);
}

}  // namespace framework
