// The keep-alives the player sends to systemd come from the UI thread's event loop: they flow
// while the loop turns and stop while it is blocked.
#include "framework/watchdog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "appliance/notify_socket.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using testing_support::NotifySocket;
using testing_support::TempDir;
using testing_support::WaitUntil;
using Messages = std::vector<std::string>;

// Systemd's watchdog settings for a service whose main process is `pid`; unset when
// `usec` is empty.
class WatchdogEnvironment {
 public:
  WatchdogEnvironment(const char* usec, pid_t pid) {
    if (usec == nullptr) return;
    setenv("WATCHDOG_USEC", usec, 1);
    setenv("WATCHDOG_PID", std::to_string(pid).c_str(), 1);
  }
  ~WatchdogEnvironment() {
    unsetenv("WATCHDOG_USEC");
    unsetenv("WATCHDOG_PID");
  }
};

long Count(const Messages& messages, const std::string& message) {
  return std::count(messages.begin(), messages.end(), message);
}

// Runs the application's event loop until it is told to quit, as the program does.
void RunLoopFor(std::chrono::milliseconds span) {
  QTimer::singleShot(span, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
}

TEST(Watchdog, UnderSystemdSaysReadyOnceTheLoopRunsThenFeedsAtAQuarterOfTheInterval) {
  TempDir dir;
  NotifySocket notify(dir / "notify");
  WatchdogEnvironment watchdog_env("200000", getpid());
  framework::Watchdog watchdog;
  EXPECT_EQ(watchdog.FeedInterval(), std::chrono::milliseconds(50));
  EXPECT_TRUE(notify.Receive().empty()) << "nothing is said before the event loop runs";

  Messages received;
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& message : notify.Receive()) received.push_back(message);
    return Count(received, "WATCHDOG=1") >= 3;
  }));
  EXPECT_EQ(received.front(), "READY=1");
  EXPECT_EQ(Count(received, "READY=1"), 1);
}

TEST(Watchdog, KeepAlivesStopWhileTheEventLoopIsBlockedAndComeBackAfter) {
  TempDir dir;
  NotifySocket notify(dir / "notify");
  WatchdogEnvironment watchdog_env("100000", getpid());
  framework::Watchdog watchdog;
  ASSERT_TRUE(WaitUntil([&] { return Count(notify.Receive(), "WATCHDOG=1") > 0; }));

  notify.Receive();
  // Blocking the UI thread is what is tested: forty feed intervals with no dispatch.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(Count(notify.Receive(), "WATCHDOG=1"), 0);

  EXPECT_TRUE(WaitUntil([&] { return Count(notify.Receive(), "WATCHDOG=1") > 0; }));
}

// Which messages a run of the event loop sends, from start to quit, in each environment.
struct Case {
  const char* name;
  bool notify_socket;
  const char* watchdog_usec;
  bool watchdog_for_this_process;
  bool expect_ready_and_stopping;
  bool expect_keep_alives;
};

class WatchdogEnvironments : public testing::TestWithParam<Case> {};

TEST_P(WatchdogEnvironments, SendOnlyWhatSystemdAskedFor) {
  const Case& c = GetParam();
  TempDir dir;
  NotifySocket notify(dir / "notify");
  if (!c.notify_socket) unsetenv("NOTIFY_SOCKET");
  WatchdogEnvironment watchdog_env(c.watchdog_usec,
                                   c.watchdog_for_this_process ? getpid() : getpid() + 1);
  Messages received;
  {
    framework::Watchdog watchdog;
    RunLoopFor(std::chrono::milliseconds(500));  // ten feed intervals where asked for
    received = notify.Receive();
  }
  for (auto& message : notify.Receive()) received.push_back(message);

  if (!c.expect_ready_and_stopping) {
    EXPECT_TRUE(received.empty());
    return;
  }
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received.front(), "READY=1");
  EXPECT_EQ(received.back(), "STOPPING=1") << "said when the application quits";
  EXPECT_EQ(Count(received, "STOPPING=1"), 1) << "said once, not again when it goes";
  EXPECT_EQ(Count(received, "WATCHDOG=1") > 0, c.expect_keep_alives);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchdogEnvironments,
    testing::Values(Case{"ServiceWithWatchdog", true, "100000", true, true, true},
                    Case{"ServiceWithoutWatchdog", true, nullptr, false, true, false},
                    Case{"WatchdogMeantForAnotherProcess", true, "100000", false, true, false},
                    Case{"NotUnderSystemd", false, "100000", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
