#pragma once

#include <gtest/gtest.h>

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
