// Signals from outside against the running show: none ends it without the close path or a
// report. A fault-type signal is reported as a fault; one that asks nothing of the show leaves
// it playing. (The close requests are in start_and_end_test.cpp.)
#include <signal.h>
#include <sys/wait.h>

#include <regex>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

struct SignalCase {
  const char* name;
  int signal_number;
};

std::string Name(const ::testing::TestParamInfo<SignalCase>& info) {
  return info.param.name;
}

class FaultSignalTest : public PlayerTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(FaultSignalTest, StoresAReportNamingTheSignalAndEndsWithExitCodeOne) {
  AddClip("a.avi", "blue", 5);
  StartPlayingUntil(Colour::Blue);
  player_->Signal(GetParam().signal_number);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(std::regex_match(reports.begin()->first, std::regex(R"(_NerroPlayer_E_\d{12}\.mbr)")))
      << reports.begin()->first;
  EXPECT_NE(reports.begin()->second.find(std::string("exception class   : ") + GetParam().name),
            std::string::npos)
      << reports.begin()->second;
}

INSTANTIATE_TEST_SUITE_P(Signals, FaultSignalTest,
                         ::testing::Values(SignalCase{"SIGTRAP", SIGTRAP},
                                           SignalCase{"SIGSYS", SIGSYS},
                                           SignalCase{"SIGXCPU", SIGXCPU},
                                           SignalCase{"SIGXFSZ", SIGXFSZ}),
                         &Name);

class IgnoredSignalTest : public PlayerTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(IgnoredSignalTest, LeavesTheShowPlayingAndStoresNoReport) {
  AddClip("a.avi", "blue", 1);
  AddClip("b.avi", "green", 1);
  StartPlayingUntil(Colour::Blue);
  player_->Signal(GetParam().signal_number);

  // The show goes on to the next clip and back: the signal has long been delivered by then.
  const auto gone_or_shows = [this](Colour colour) {
    return [this, colour](const std::vector<Colour>& seen) {
      return !player_->IsRunning() || Shows(colour)(seen);
    };
  };
  ASSERT_TRUE(centre_->Until(gone_or_shows(Colour::Green), kStartBound));
  ASSERT_TRUE(centre_->Until(gone_or_shows(Colour::Blue), kStartBound));
  ASSERT_TRUE(player_->IsRunning()) << DescribeWaitStatus(*player_->WaitForExit(0ms));

  player_->Signal(SIGTERM);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, IgnoredSignalTest,
    ::testing::Values(SignalCase{"SIGPIPE", SIGPIPE}, SignalCase{"SIGALRM", SIGALRM},
                      SignalCase{"SIGUSR2", SIGUSR2}, SignalCase{"SIGVTALRM", SIGVTALRM},
                      SignalCase{"SIGPROF", SIGPROF}, SignalCase{"SIGIO", SIGIO},
                      SignalCase{"SIGPWR", SIGPWR}, SignalCase{"SIGSTKFLT", SIGSTKFLT},
                      SignalCase{"SIGRTMIN", SIGRTMIN}, SignalCase{"SIGRTMAX", SIGRTMAX}),
    &Name);

}  // namespace
}  // namespace e2e
