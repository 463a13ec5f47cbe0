#include "framework/timer.h"

#include "framework/catch_point.h"

namespace framework {

TTimer::TTimer(std::string name, bool enabled, int interval_ms)
    : name_(std::move(name)), enabled_(enabled), interval_(interval_ms) {
  timer_.setTimerType(Qt::CoarseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (OnTimer) CatchPoint(name_, [this] { OnTimer(*this); });
  });
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(int interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  Restart();
}

void TTimer::Restart() {
  timer_.stop();
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace framework
