// Naming every report after the local time, and the handler's registration for the run.
#include "player/initial_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "base/path_rule.h"
#include "crash/exception_handlers.h"
#include "crash/report_reader.h"
#include "reporter_fixture.h"

namespace player {
namespace {

// Builds a std::tm the way the C library stores it, with years counted from 1900 and months from
// 0, so 2024-01-31 becomes tm_year 124 and tm_mon 0; the weekday, day of year and daylight flag
// stay zero.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return local;
}

struct Naming {
  std::tm local;
  const char* name;
};

class ReportNaming : public ::testing::TestWithParam<Naming> {};

// The names are written with '/'; Windows separates with a backslash.
std::string WithPlatformSeparator(std::string name) {
  std::replace(name.begin(), name.end(), '/', base::PlatformPaths().separator);
  return name;
}

// The twelve digits are the year's last two, then month, day, hour, minute and second: 2024-03-02
// 09:05:03 gives 240302090503, and 2000 and 2100 both give 00.
TEST_P(ReportNaming, NameIsTheErrorsFolderPrefixAndTwelveDigitLocalTime) {
  EXPECT_EQ(ReportFileName(GetParam().local), WithPlatformSeparator(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportNaming,
    ::testing::Values(
        Naming{LocalTime(2024, 1, 31, 23, 59, 7), "../Errors/_NerroPlayer_E_240131235907.mbr"},
        Naming{LocalTime(2024, 3, 2, 9, 5, 3), "../Errors/_NerroPlayer_E_240302090503.mbr"},
        Naming{LocalTime(2000, 1, 1, 0, 0, 0), "../Errors/_NerroPlayer_E_000101000000.mbr"},
        Naming{LocalTime(2100, 12, 31, 23, 59, 59), "../Errors/_NerroPlayer_E_001231235959.mbr"},
        Naming{LocalTime(2009, 10, 10, 10, 10, 10), "../Errors/_NerroPlayer_E_091010101010.mbr"}));

// The expected name has 41 characters (10 for the folder, 15 for the prefix, 12 digits, 4 for the
// extension), so a 41-byte buffer leaves no room for the terminating null and the call writes
// nothing.
TEST(ReportNaming, ABufferTooSmallGivesNoName) {
  char out[41];
  EXPECT_EQ(WriteReportFileName(LocalTime(2024, 1, 31, 23, 59, 7), out, sizeof out), 0u);
}

// A fixed clock, so the name the handler sets is known in advance.
std::tm FixedTime() {
  return LocalTime(2024, 1, 31, 23, 59, 7);
}

// Looks for the handler among the global registry's main-phase entries, and only with the
// stTrySyncCallAlways sync type.
bool Registered() {
  const auto entries = crash::HandlerRegistry::Global().ForPhase(crash::TExceptPhase::epMainPhase);
  return std::any_of(entries.begin(), entries.end(), [](const crash::HandlerEntry& e) {
    return e.handler == RemoveCommandLineHeaderInfo &&
           e.sync == crash::TSyncType::stTrySyncCallAlways;
  });
}

// The handler is called with handled both false and true, and must leave that flag as it found it.
TEST(InitialPlayer, HandlerSetsOnlyTheReportFileNameFromTheClock) {
  const InitialPlayer scope(FixedTime);
  crash::IMEException report(crash::kStoredSettings, {});
  for (bool handled : {false, true}) {
    const bool before = handled;
    RemoveCommandLineHeaderInfo(report, handled);
    EXPECT_EQ(handled, before);
    EXPECT_EQ(report.BugReportFile(),
              WithPlatformSeparator("../Errors/_NerroPlayer_E_240131235907.mbr"));
  }
  // A report made after the handler ran still has the default name, so the handler changes only
  // the report it is given.
  const crash::IMEException other(crash::kStoredSettings, {});
  EXPECT_EQ(other.BugReportFile(), "%date%bugreport.mbr") << "other reports keep the default";
}

// Nested players register once; the registration outlives the inner scope and ends with the outer
// one.
TEST(InitialPlayer, OnlyTheFirstStartRegistersAndOnlyTheLastEndUnregisters) {
  ASSERT_FALSE(Registered());
  {
    const InitialPlayer first;
    EXPECT_TRUE(Registered());
    {
      const InitialPlayer second;
      EXPECT_TRUE(Registered());
    }
    EXPECT_TRUE(Registered());
  }
  EXPECT_FALSE(Registered());
}

class InitialPlayerReports : public crash_test::ReporterTest {};

TEST_F(InitialPlayerReports, ReportsGoToErrorsWhileRegisteredAndToTheDefaultNameAfterwards) {
  crash::ReporterConfig config = Config();
  config.registry = nullptr;  // the process-wide registry, as in the program
  crash::Reporter reporter(std::move(config));
  reporter.Start();
  {
    const InitialPlayer scope(FixedTime);
    reporter.HandleException(std::make_exception_ptr(std::runtime_error("in FormDestroy")),
                             "TfrmQuorvelPlayer");
  }
  reporter.HandleException(std::make_exception_ptr(std::logic_error("after shutdown")),
                           "Application");
  // The report raised inside the scope must be under show/Errors, and the one raised after it in
  // the default file; a total of two reports means neither file holds a copy of the other.
  const std::string named =
      crash_test::ReadFile(dir_.Path() / "show" / "Errors" / "_NerroPlayer_E_240131235907.mbr");
  const std::string fallback = crash_test::ReadFile(DefaultReportFile());
  EXPECT_NE(named.find("in FormDestroy"), std::string::npos);
  EXPECT_NE(fallback.find("after shutdown"), std::string::npos);
  EXPECT_EQ(crash::SplitReports(named).size() + crash::SplitReports(fallback).size(), 2u);
}

}  // namespace
}  // namespace player
