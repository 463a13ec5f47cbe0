#include "framework/ui_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace framework {

// The context of the poster's calls: Qt drops the queued calls of a context that is destroyed.
class TCallPoster::TReceiver : public QObject {};

TCallPoster::TCallPoster() : receiver_(std::make_unique<TReceiver>()) {}

TCallPoster::~TCallPoster() = default;

void TCallPoster::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(receiver_.get(), std::move(call), Qt::QueuedConnection);
}

void TCallPoster::PostAfter(std::chrono::milliseconds delay, std::function<void()> call) {
  QTimer::singleShot(delay, receiver_.get(), std::move(call));
}

void PostToUiThread(std::function<void()> call) {
  if (QCoreApplication* ui = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(ui, std::move(call), Qt::QueuedConnection);
  }
}

// A nested loop for a short while: events are handled as they arrive and the thread sleeps
// when there are none (processEvents with a time limit would spin). Only the application's
// exit ends the loop before its timer does: it ends every loop of the thread, and from then on
// exec returns at once. The timer lives on the stack, so no call leaves an object behind for
// a loop that may never run again to delete.
bool ProcessPendingEvents(int max_wait_ms) {
  if (QCoreApplication::instance() == nullptr) return false;
  QEventLoop loop;
  QTimer wait;
  wait.setSingleShot(true);
  QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
  wait.start(max_wait_ms);
  loop.exec();
  return !wait.isActive();
}

}  // namespace framework
