// The status line the player gives systemd: one assignment, whatever the text holds.
#include "framework/service_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appliance/notify_socket.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using testing_support::NotifySocket;
using testing_support::TempDir;
using testing_support::WaitUntil;

// A file name may hold a line break; what follows it must not reach systemd as an assignment
// of its own (READY=1, MAINPID=..., STOPPING=1).
TEST(ServiceStatus, IsOneLineWhateverTheTextHolds) {
  TempDir dir;
  NotifySocket notify(dir / "notify");
  framework::SetServiceStatus("Playing /m/a\nMAINPID=1\rSTOPPING=1\x7f.avi");
  std::vector<std::string> received;
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& message : notify.Receive()) received.push_back(message);
    return !received.empty();
  }));
  EXPECT_EQ(received, std::vector<std::string>{"STATUS=Playing /m/a?MAINPID=1?STOPPING=1?.avi"});
}

}  // namespace
