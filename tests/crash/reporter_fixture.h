#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "crash/reporter.h"
#include "crash_test_support.h"

namespace crash_test {

// A stand-in for the UI thread's event queue: calls posted from any thread run when the UI
// thread pumps, each pump waiting at most a few milliseconds for work.
class FakeUiQueue {
 public:
  void Post(std::function<void()> call);
  void Pump();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

// Holds every report in a report handler (stDontSync, main phase) until released: the reporter
// thread is then as busy as it is while it stores on a device that does not answer. The hold
// lets go by itself after a generous bound, so that a test of a fault ends rather than hangs.
// The handler is a plain function: one hold at a time in a process.
class ReportHold {
 public:
  explicit ReportHold(crash::HandlerRegistry& registry);
  ~ReportHold();  // releases and unregisters
  ReportHold(const ReportHold&) = delete;
  ReportHold& operator=(const ReportHold&) = delete;

  // `call` runs on the reporter's thread each time a report comes into the hold.
  void OnHeld(std::function<void()> call);
  // Waits (within the generous bound) until a report is held; false if none came.
  bool WaitUntilHeld();
  bool Holding();
  void Release();

 private:
  static void Handler(crash::IMEException& report, bool& handled);

  crash::HandlerRegistry& registry_;
  std::function<void()> on_held_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool released_ = false;
};

// 23:59:07 on 31 January 2024.
std::tm FixedLocalTime();

// A program in <temp>/show/bin/QuorvelPlayer with a reporter over a registry of its own.
class ReporterTest : public ::testing::Test {
 protected:
  crash::ReporterConfig Config();
  std::filesystem::path ProgramFolder() const { return dir_.Path() / "show" / "bin"; }
  std::filesystem::path DefaultReportFile() const {
    return ProgramFolder() / "2024-01-31bugreport.mbr";
  }
  // Every file below the temporary folder's "show".
  std::vector<std::filesystem::path> ReportFiles() const;

  TempDir dir_;
  crash::HandlerRegistry registry_;
  FakeUiQueue ui_;
};

}  // namespace crash_test
