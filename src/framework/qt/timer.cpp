/*
 * Runs a TTimer on a coarse QTimer that it owns, whose timeouts call Tick; construction already
 * starts it through Restart.
 */
#include "framework/timer.h"

#include <QTimer>

namespace framework {

class TTimer::TTicker : public QTimer {};

TTimer::TTimer(std::string name, bool enabled, int interval_ms)
    : name_(std::move(name)), enabled_(enabled), interval_(interval_ms),
      ticker_(std::make_unique<TTicker>()) {
  ticker_->setTimerType(Qt::CoarseTimer);
  QObject::connect(ticker_.get(), &QTimer::timeout, [this] { Tick(); });
  Restart();
}

TTimer::~TTimer() = default;

void TTimer::Restart() {
  ticker_->stop();
  // A disabled timer, or one with an interval of zero or less, stays stopped.
  if (enabled_ && interval_ > 0) ticker_->start(interval_);
}

}  // namespace framework
