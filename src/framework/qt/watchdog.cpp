#include "framework/watchdog.h"

#include <QCoreApplication>
#include <QTimer>

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace framework {
namespace {

// A quarter of the watchdog interval systemd set for this process, or zero when it set none
// (or set it for another process of the service). The loop may be held for a bounded while
// (a slow file's first picture is waited for up to half the service's interval): a keep-alive
// due during that wait goes out late, and must still arrive within the interval.
std::chrono::milliseconds FeedIntervalFor() {
  std::uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0) return std::chrono::milliseconds(0);
  const auto quarter =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(usec / 4));
  return std::max(quarter, std::chrono::milliseconds(1));
}

}  // namespace

class Watchdog::TLoopTimer : public QTimer {};

Watchdog::Watchdog()
    : timer_(std::make_unique<TLoopTimer>()),
      under_manager_(std::getenv("NOTIFY_SOCKET") != nullptr) {
  if (!under_manager_) return;
  feed_interval_ = FeedIntervalFor();
  // Queued behind whatever the application posted before its loop: READY=1 means the loop
  // has started dispatching.
  QTimer::singleShot(0, timer_.get(), [this] { Ready(); });
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, timer_.get(),
                   [this] { Stopping(); });
  if (feed_interval_.count() == 0) return;
  timer_->setInterval(feed_interval_);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Feed(); });
  timer_->start();
}

Watchdog::~Watchdog() {
  Stopping();
}

void Watchdog::Ready() {
  sd_notify(0, "READY=1");
}

void Watchdog::Feed() {
  sd_notify(0, "WATCHDOG=1");
}

void Watchdog::Stopping() {
  if (!under_manager_ || stopping_sent_) return;
  stopping_sent_ = true;
  timer_->stop();
  sd_notify(0, "STOPPING=1");
}

}  // namespace framework
