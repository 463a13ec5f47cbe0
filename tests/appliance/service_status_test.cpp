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

// The messages the service manager receives, once one has come.
std::vector<std::string> Received(NotifySocket& notify) {
  std::vector<std::string> received;
  EXPECT_TRUE(WaitUntil([&] {
    for (auto& message : notify.Receive()) received.push_back(message);
    return !received.empty();
  }));
  return received;
}

// A file name may hold a line break; what follows it must not reach systemd as an assignment
// of its own (READY=1, MAINPID=..., STOPPING=1).
TEST(ServiceStatus, IsOneLineWhateverTheTextHolds) {
  TempDir dir;
  NotifySocket notify(dir / "notify");
  framework::SetServiceStatus("Playing /m/a\nMAINPID=1\rSTOPPING=1\x7f.avi");
  EXPECT_EQ(Received(notify),
            std::vector<std::string>{"STATUS=Playing /m/a\\x0aMAINPID=1\\x0dSTOPPING=1\\x7f.avi"});
}

// A clip named in Latin-1, or with a C1 control or a direction override in its name: systemd
// drops a status that is not valid UTF-8 (and keeps showing the previous one), and the
// invisible characters would break or reorder the line.
TEST(ServiceStatus, IsValidUtf8ThatShowsWhatTheNameHolds) {
  TempDir dir;
  NotifySocket notify(dir / "notify");
  framework::SetServiceStatus("Playing /m/caf\xe9 \xc2\x85 \xe2\x80\xaegpj.avi");
  EXPECT_EQ(Received(notify),
            std::vector<std::string>{"STATUS=Playing /m/caf\\xe9 \\u0085 \\u202egpj.avi"});
}

}  // namespace
