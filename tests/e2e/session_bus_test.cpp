// A session bus that never answers, against the show: the first picture comes and a close
// request is obeyed at once, whatever the bus does.
#include <signal.h>
#include <sys/wait.h>

#include <functional>
#include <memory>

#include "e2e/hostile_bus.h"
#include "e2e/player_fixture.h"

namespace e2e {
namespace {

// Generous against the fraction of a second a close takes; a close held up by the bus takes
// the bus library's 25 s, or for ever.
constexpr auto kCloseBound = 3s;

struct HostileBusCase {
  const char* name;
  std::function<std::unique_ptr<HostileBus>()> make;
};

class SessionBusTest : public PlayerTest, public ::testing::WithParamInterface<HostileBusCase> {};

TEST_P(SessionBusTest, ShowsTheFirstPictureAndEndsAtOnceOnSigterm) {
  AddClip("a.avi", "blue", 5);
  const std::unique_ptr<HostileBus> bus = GetParam().make();
  {
    const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    StartPlayer();
  }
  WaitForWindow();
  ASSERT_TRUE(centre_->Until(Shows(Colour::Blue), kStartBound)) << "no picture";

  const auto asked = std::chrono::steady_clock::now();
  player_->Signal(SIGTERM);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  const auto took = std::chrono::steady_clock::now() - asked;
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
  EXPECT_LT(took, kCloseBound);
}

INSTANTIATE_TEST_SUITE_P(
    Buses, SessionBusTest,
    ::testing::Values(
        HostileBusCase{"StoppedDaemon", [] { return std::make_unique<StoppedBus>(); }},
        HostileBusCase{"SocketThatNeverSpeaks", [] { return std::make_unique<SilentBus>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
