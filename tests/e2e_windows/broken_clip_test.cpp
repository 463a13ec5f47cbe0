// A clip in the show that cannot be played.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e_windows/windows_player_fixture.h"
#include "support/clips.h"
#include "support/wait.h"

namespace e2e_windows {
namespace {

std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(20240601);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report file in `folder` that names `clip`, once there is one within `bound_ms` (empty
// when none comes).
std::filesystem::path WaitForReportNaming(const std::string& folder, const std::string& clip,
                                          int bound_ms = 20000) {
  static const std::regex kName(R"(_NerroPlayer_E_[0-9]{12}\.mbr)");
  std::filesystem::path found;
  testing_support::WaitUntil(
      [&] {
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
          const std::string name = entry.path().filename().string();
          if (std::regex_match(name, kName) &&
              ReadAll(entry.path()).find(clip) != std::string::npos) {
            found = entry.path();
          }
        }
        return !found.empty();
      },
      bound_ms, 50);
  return found;
}

using BrokenClipTest = WindowsPlayerTest;

TEST_F(BrokenClipTest, LeavesAReportNamingTheClipInErrorsAndTheProgramGoesOn) {
  AddClip("a.avi", "green", 2);
  testing_support::WriteFile(MoviePath("b.avi"), RandomBytes(64 * 1024));
  StartPlayingUntil(Colour::Green);

  const std::filesystem::path report = WaitForReportNaming(ErrorsDir(), "b.avi");
  ASSERT_FALSE(report.empty()) << "no report in X\\Errors names b.avi";
  // The report says what the platform said: its text and its status code in hexadecimal.
  EXPECT_TRUE(std::regex_search(ReadAll(report), std::regex(R"(\(\$8[0-9A-Fa-f]{7}\)\.)")))
      << ReadAll(report);

  // Nothing was shown for it, and the program still answers: a close request ends it well.
  EXPECT_TRUE(player_->IsRunning());
  EXPECT_EQ(RunSendMessage("close-box").exit_code, 2) << "a message box is on the screen";
  EXPECT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsWithExitCodeZero();
}

// The show kept in a folder named beyond ASCII, its clips named so too: the program finds its
// media folder from its own path, plays the clips, and stores the report of a broken one in the
// Errors folder beside them, naming the clip.
class ShowNamedBeyondAsciiTest : public WindowsPlayerTest {
 protected:
  ShowNamedBeyondAsciiTest() { show_folder_ = "Витрина 店"; }
};

TEST_F(ShowNamedBeyondAsciiTest, PlaysItsClipsAndStoresTheReportOfABrokenOneBesideThem) {
  AddClip("красный.avi", "red", 2);
  testing_support::WriteFile(MoviePath("壊れた.avi"), RandomBytes(64 * 1024));
  StartPlayingUntil(Colour::Red);

  EXPECT_FALSE(WaitForReportNaming(ErrorsDir(), "壊れた.avi").empty())
      << "no report in " << ErrorsDir() << " names the broken clip";
  EXPECT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsWithExitCodeZero();
}

// A Motion JPEG clip whose every picture is random bytes, its headers and index intact: the
// platform's parser and decoder take it and never give a picture, nor an answer.
class UndecodableClipTest : public WindowsPlayerTest {
 protected:
  void AddUndecodableClip(const std::string& name) {
    AddClip(name, "blue", 4);
    testing_support::GarbleVideoChunks(MoviePath(name), 20261217);
  }
};

// Longer than the bound the player gives a file to open (30 s), with room for Wine.
constexpr int kFailBoundMs = 60000;

TEST_F(UndecodableClipTest, FailsToRenderWithAReportAndTheProgramStillAnswers) {
  AddClip("a.avi", "green", 2);
  AddUndecodableClip("b.avi");
  StartPlayingUntil(Colour::Green);

  const std::filesystem::path report = WaitForReportNaming(ErrorsDir(), "b.avi", kFailBoundMs);
  ASSERT_FALSE(report.empty()) << "no report in X\\Errors names b.avi";
  EXPECT_TRUE(player_->IsRunning());
  EXPECT_EQ(RunSendMessage("close-box").exit_code, 2) << "a message box is on the screen";
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsBesideAStuckParser();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
}

// A request to end, as send_message.exe's command.
class EndDuringOpenTest : public UndecodableClipTest,
                          public ::testing::WithParamInterface<const char*> {};

// The open of the first file begins 500 ms after the window is shown; the request comes well
// inside the 30 s the open is given. The bound covers Wine's own start and end of a helper
// program and of the player's process; a player that waits for the open never ends at all.
TEST_P(EndDuringOpenTest, EndsTheProgramAtOnce) {
  AddUndecodableClip("b.avi");
  StartPlayer();
  WaitForPlayerWindow();
  std::this_thread::sleep_for(3s);  // nothing on the screen tells that the open has begun
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(RunSendMessage(GetParam()).exit_code, 0) << "no player window to send to";
  ExpectEndsBesideAStuckParser();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir())) << "a report was made";
}

INSTANTIATE_TEST_SUITE_P(Requests, EndDuringOpenTest, ::testing::Values("close", "end-session"),
                         [](const auto& info) {
                           return std::string(info.param) == "close" ? "WmClose" : "EndOfSession";
                         });

// A clip held open without sharing for a moment at its turn (an antivirus scan, a copy in
// progress) is tried again while the lock lasts, and plays once it is gone.
using LockedClipTest = WindowsPlayerTest;

TEST_F(LockedClipTest, AClipLockedForAMomentAtItsTurnPlaysOnceTheLockIsGone) {
  AddClip("a.avi", "green", 4);
  AddClip("b.avi", "red", 4);
  StartPlayingUntil(Colour::Green);
  // Taken within a second or two of Wine starting the helper, well before b.avi's turn.
  e2e::PlayerProcess holder(QUORVEL_WINE, "",
                            {QUORVEL_SEND_MESSAGE, "hold", "Z:" + MoviePath("b.avi"), "5000"});
  EXPECT_TRUE(centre_->Until(e2e::Shows(Colour::Red), 30s))
      << ::testing::PrintToString(centre_->Pictures());
  EXPECT_FALSE(std::filesystem::exists(ErrorsDir())) << "a report was made";
  const std::optional<int> held = holder.WaitForExit(kExitBound);
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(WIFEXITED(*held) && WEXITSTATUS(*held) == 0) << "the clip was never held";
  EXPECT_EQ(RunSendMessage("close").exit_code, 0);
  ExpectEndsWithExitCodeZero();
}

}  // namespace
}  // namespace e2e_windows
