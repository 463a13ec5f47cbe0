// A fault the player cannot go on from, while it plays: the report it leaves tells where every
// thread was, with the player's own frames named down to their source lines.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

// The report files are small; a file keeps several reports below its trim size of 100 000.
constexpr std::size_t kMaxReportSize = 50000;

std::string OnlyReport(const std::string& folder) {
  std::vector<std::filesystem::path> reports;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
    if (entry.path().extension() == ".mbr") reports.push_back(entry.path());
  }
  if (reports.size() != 1) return {};
  std::ifstream in(reports[0], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the thread named `thread` in the threads section: its own line and its frames,
// which are indented further than the threads' lines.
std::string ThreadBlock(const std::string& report, const std::string& thread) {
  const auto threads = report.find("\r\nthreads:\r\n");
  if (threads == std::string::npos) return {};
  const auto start = report.find(" " + thread + "\r\n", threads);
  if (start == std::string::npos) return {};
  std::size_t end = start;
  do {
    end = report.find("\r\n  ", end + 1);
  } while (end != std::string::npos && report[end + 4] == ' ');
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

using FatalFaultTest = PlayerTest;

TEST_F(FatalFaultTest, TheReportShowsEveryThreadWhereItWasAndThePlayersOwnSourceLines) {
  AddClip("a.avi", "green", 30);
  StartPlayingUntil(Colour::Green);
  player_->Signal(SIGSEGV);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);

  const std::string report = OnlyReport(ErrorsDir());
  ASSERT_FALSE(report.empty()) << "one report in " << ErrorsDir();
  EXPECT_LT(report.size(), kMaxReportSize);
  for (const char* section : {"\r\ncrash stack:\r\n", "\r\nregisters:\r\n", "\r\nstack dump:\r\n",
                              "\r\ndisassembly:\r\n  ", "\r\nthreads:\r\n"}) {
    EXPECT_NE(report.find(section), std::string::npos) << section;
  }
  // The disassembler, which the program loads only when a report needs it, decoded the code
  // where the UI thread was.
  std::string code = report.substr(report.find("\r\ndisassembly:\r\n"));
  code = code.substr(0, code.find("\r\n\r\n"));
  EXPECT_NE(code.find("\r\n  => 0000"), std::string::npos) << code;
  EXPECT_EQ(code.find("(no "), std::string::npos) << code;
  // The UI thread got the signal in its event loop, reached from main.
  const std::string stack = report.substr(report.find("\r\ncrash stack:\r\n"));
  EXPECT_NE(stack.find(" main+0x"), std::string::npos);
  EXPECT_NE(stack.find("(src/player/quorvel_player.cpp:"), std::string::npos);
  // The X event thread waits for the display's events.
  const std::string x_events = ThreadBlock(report, "QXcbEventQueue");
  EXPECT_NE(x_events.find("xcb_wait_for_event"), std::string::npos) << x_events;
  // The reporter's thread waits for work, in the reporter's own code.
  const std::string reporter = ThreadBlock(report, "CrashReporter");
  EXPECT_NE(reporter.find("crash::Reporter::NextJob()"), std::string::npos) << reporter;
  EXPECT_NE(reporter.find("(src/crash/reporter.cpp:"), std::string::npos) << reporter;
}

}  // namespace
}  // namespace e2e
