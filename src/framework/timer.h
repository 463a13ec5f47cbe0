#pragma once

#include <functional>
#include <memory>
#include <string>

namespace framework {

// A repeating timer of the UI thread. Switching it on starts the count afresh; setting
// Enabled or Interval to the value it already has changes nothing. Ticks run OnTimer inside
// a catch point with the timer as sender. UI thread only.
class TTimer {
 public:
  TTimer(std::string name, bool enabled, int interval_ms);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  int Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  void SetInterval(int interval_ms);

  std::function<void(TTimer& sender)> OnTimer;

 private:
  // The platform's timer: it ticks every Interval while on, and calls Tick.
  class TTicker;

  void Restart();
  void Tick();

  std::string name_;
  bool enabled_;
  int interval_;
  std::unique_ptr<TTicker> ticker_;
};

}  // namespace framework
