// The ways the program ends: asked to by another process or by Windows, or at once because
// its program file is damaged.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e_windows/windows_player_fixture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace e2e_windows {
namespace {

// A way to ask the running player to end, as send_message.exe's command, and what the
// helper must report back.
struct EndRequest {
  const char* name;
  const char* command;
  const char* answer;  // WM_QUERYENDSESSION's: the player never refuses the end of a session
};

void PrintTo(const EndRequest& request, std::ostream* out) {
  *out << request.name;
}

class EndTest : public WindowsPlayerTest, public ::testing::WithParamInterface<EndRequest> {};

TEST_P(EndTest, EndsWithExitCodeZeroWhilePlaying) {
  AddClip("a.avi", "blue", 10);
  StartPlayingUntil(Colour::Blue);
  const HelperResult sent = RunSendMessage(GetParam().command);
  ASSERT_EQ(sent.exit_code, 0) << "no player window to send to";
  EXPECT_EQ(sent.output, GetParam().answer);
  ExpectEndsWithExitCodeZero();
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir())) << "a report was made";
}

INSTANTIATE_TEST_SUITE_P(Requests, EndTest,
                         ::testing::Values(EndRequest{"WmClose", "close", ""},
                                           EndRequest{"EndOfSession", "end-session",
                                                      "query answered TRUE\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A clip cut after its headers, where its pictures would begin: the graph cannot be built for
// it, so its turn makes a report (whose making runs the message queue) and the show idles.
void CutToItsHeaders(const std::string& clip) {
  std::ifstream in(clip, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  in.close();
  const std::string whole = bytes.str();
  const std::size_t pictures = whole.find("movi");
  ASSERT_NE(pictures, std::string::npos) << "no movi list in " << clip;
  testing_support::WriteFile(clip, whole.substr(0, pictures + 4));
}

// A close request that meets the request for the next file, wherever it falls: while the first
// file is asked for (the window has just appeared, the turn waits its half second, the broken
// clip is reported), or right behind a request from outside while the show idles.
class CloseMeetingTheNextFileTest : public WindowsPlayerTest,
                                    public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WindowsPlayerTest::SetUp();
    if (IsSkipped()) return;
    AddClip("a.avi", "blue", 2);
    CutToItsHeaders(MoviePath("a.avi"));
  }
};

TEST_P(CloseMeetingTheNextFileTest, EndsTheProgramWhenPostedThisLongAfterTheWindowAppears) {
  StartPlayer();
  WaitForPlayerWindow();
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));  // the case itself
  ASSERT_EQ(RunSendMessage("close").exit_code, 0) << "no player window to send to";
  ExpectEndsWithExitCodeZero();
}

INSTANTIATE_TEST_SUITE_P(DelaysInMs, CloseMeetingTheNextFileTest,
                         ::testing::Values(0, 200, 400, 600));

using CloseBehindARequestFromOutsideTest = CloseMeetingTheNextFileTest;

TEST_F(CloseBehindARequestFromOutsideTest, EndsTheIdleShow) {
  StartPlayer();
  WaitForPlayerWindow();
  const auto reported = [&] {
    std::error_code missing;
    return !std::filesystem::is_empty(ErrorsDir(), missing) && !missing;
  };
  ASSERT_TRUE(testing_support::WaitUntil(reported, 20000, 50)) << "the broken clip made no report";
  ASSERT_EQ(RunSendMessage("after-show-close").exit_code, 0) << "no player window to send to";
  ExpectEndsWithExitCodeZero();
}

// Changes one byte in the middle of the file.
void Damage(const std::string& program) {
  std::fstream file(program, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(0, std::ios::end);
  const std::streamoff middle = file.tellg() / 2;
  file.seekg(middle);
  const char byte = static_cast<char>(file.get() ^ 0x5A);
  file.seekp(middle);
  file.put(byte);
}

// The message box of the damage check: a top-level of the player's process that is not the
// player window.
bool IsMessageBox(const TopLevel& window) {
  return window.name == "QuorvelPlayer" &&
         !(window.width == kWindowWidth && window.height == kWindowHeight);
}

using DamagedProgramTest = WindowsPlayerTest;

TEST_F(DamagedProgramTest, ShowsItsMessageAndEndsWithExitCodeZeroBeforeThePlayerBegins) {
  Damage(ProgramPath());
  StartPlayer();

  WaitForWindow(IsMessageBox);
  for (const TopLevel& window : screen_->TopLevels()) {
    EXPECT_FALSE(window.pid == player_->Pid() && window.width == kWindowWidth &&
                 window.height == kWindowHeight)
        << "a player window beside the message";
  }
  const HelperResult closed = RunSendMessage("close-box");
  ASSERT_EQ(closed.exit_code, 0) << "no message box";
  EXPECT_EQ(closed.output, "QuorvelPlayer: The file \"QuorvelPlayer.exe\" seems to be corrupt!\n");
  ExpectEndsWithExitCodeZero();
  // The player's first scan would have made the missing media folder.
  EXPECT_FALSE(std::filesystem::exists(MovieDir()));
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir()));
}

}  // namespace
}  // namespace e2e_windows
