#include "framework/timer.h"

#include <stdexcept>

#include "framework/win32/message_window.h"

namespace framework {

// The timer's hidden window, which the thread's message loop brings its WM_TIMER ticks to.
class TTimer::TTicker {
 public:
  explicit TTicker(TTimer& timer)
      : window_([&timer](UINT msg, WPARAM, LPARAM) {
          if (msg != WM_TIMER) return false;
          timer.Tick();
          return true;
        }) {}

  // Setting the timer again replaces it and counts afresh.
  void Start(int interval_ms) {
    if (SetTimer(window_.Handle(), kId, static_cast<UINT>(interval_ms), nullptr) == 0) {
      throw std::runtime_error("Not enough timers available.");
    }
  }
  void Stop() { KillTimer(window_.Handle(), kId); }

 private:
  static constexpr UINT_PTR kId = 1;
  MessageWindow window_;
};

TTimer::TTimer(std::string name, bool enabled, int interval_ms)
    : name_(std::move(name)),
      enabled_(enabled),
      interval_(interval_ms),
      ticker_(std::make_unique<TTicker>(*this)) {
  Restart();
}

TTimer::~TTimer() = default;

void TTimer::Restart() {
  ticker_->Stop();
  if (enabled_ && interval_ > 0) ticker_->Start(interval_);
}

}  // namespace framework
