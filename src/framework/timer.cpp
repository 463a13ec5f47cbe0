/*
 * Timer setters that restart the ticker only when a value really changes, and the tick that runs
 * OnTimer inside a catch point named after the timer.
 */
#include "framework/timer.h"

#include "framework/catch_point.h"

namespace framework {

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Restart comes after the new value is stored, so the ticker starts from the value just set.
  Restart();
}

void TTimer::SetInterval(int interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  Restart();
}

void TTimer::Tick() {
  if (OnTimer) CatchPoint(name_, [this] { OnTimer(*this); });
}

}  // namespace framework
