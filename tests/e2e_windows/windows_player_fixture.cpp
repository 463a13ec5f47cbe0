/*
 * Sets up a copy of the Windows player in a fresh show folder and runs it under Wine on the test's
 * X display. It finds the player's window among the top-level X windows by process id and size,
 * and waits for the window's centre to show a colour. It runs the send_message helper through a
 * shell pipe and judges how the player process ended. SetUp must run first: it makes screen_ and
 * centre_, which every wait here uses, and each Start call replaces player_, the process that
 * window searches match against.
 */
#include "e2e_windows/windows_player_fixture.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "support/clips.h"
#include "support/wait.h"

namespace e2e_windows {
namespace {

// Passed to WaitUntil beside the bound, as the pause between looks at the window list.
constexpr int kLookMs = 10;

// A path or word as one argument of a shell command.
std::string Quoted(const std::string& text) {
  // Closes the quote, writes an escaped quote and reopens it for each single quote, so it's
  // becomes 'it'\''s' and the shell sees one word whatever the text holds.
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Deleter that makes the pipe be closed if reading leaves RunSendMessage by an exception; on the
// normal path the pipe is released first, so pclose runs only once.
struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

// For example, 30s becomes 30000.
int Milliseconds(std::chrono::seconds bound) {
  return static_cast<int>(std::chrono::milliseconds(bound).count());
}

}  // namespace

// Skipping here also skips the test body, so no later step has to check for a display.
void WindowsPlayerTest::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run -a -s \"-screen 0 1024x768x24\"";
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(QUORVEL_WINDOWS_PLAYER))
      << QUORVEL_WINDOWS_PLAYER << " is missing: build the Windows program first";
  // Both programs go into bin, so StartPlayer and StartGuard can each run without copying
  // anything.
  testing_support::MakeDirs(root_ / (show_folder_ + "/bin"));
  testing_support::CopyFile(QUORVEL_WINDOWS_PLAYER, ProgramPath());
  testing_support::CopyFile(QUORVEL_WINDOWS_GUARD, GuardPath());
  // centre_ is built from *screen_, so screen_ must exist first; the members are declared in that
  // order, so centre_ is also destroyed before screen_.
  screen_ = std::make_unique<e2e::Screen>();
  centre_ = std::make_unique<e2e::ColourWatch>(*screen_, kCentreX, kCentreY);
}

void WindowsPlayerTest::AddClip(const std::string& name, const std::string& colour,
                                double seconds) {
  testing_support::MakeDirs(MovieDir());
  testing_support::CopyClip(
      MoviePath(name),
      {.kind = testing_support::ClipKind::MjpegPcm, .colour = colour, .seconds = seconds});
}

void WindowsPlayerTest::StartPlayer() {
  player_ = std::make_unique<e2e::PlayerProcess>(QUORVEL_WINE, "",
                                                 std::vector<std::string>{ProgramPath()});
}

void WindowsPlayerTest::StartGuard() {
  player_ = std::make_unique<e2e::PlayerProcess>(QUORVEL_WINE, "",
                                                 std::vector<std::string>{GuardPath()});
}

std::string WindowsPlayerTest::PlayerWindowProcess() {
  const HelperResult found = RunSendMessage("find");
  return found.exit_code == 0 ? found.output : std::string();
}

// Wine gives each X window of a program the process id of the program's wine process, which
// is the one the test started.
TopLevel WindowsPlayerTest::WaitForWindow(const std::function<bool(const TopLevel&)>& wanted) {
  // Every match assigns found, so when several windows match in one look the last one listed is
  // kept.
  std::optional<TopLevel> found;
  testing_support::WaitUntil(
      [&] {
        for (const TopLevel& window : screen_->TopLevels()) {
          if (window.viewable && window.pid == player_->Pid() && wanted(window)) found = window;
        }
        // Stopping when the process has ended turns a crashed player into an immediate throw below
        // instead of a wait of the whole bound.
        return found.has_value() || !player_->IsRunning();
      },
      Milliseconds(kStartBound), kLookMs);
  if (!found) throw std::runtime_error("the window did not appear");
  return *found;
}

TopLevel WindowsPlayerTest::WaitForPlayerWindow() {
  return WaitForWindow([](const TopLevel& window) {
    return window.width == kWindowWidth && window.height == kWindowHeight;
  });
}

void WindowsPlayerTest::StartPlayingUntil(Colour colour) {
  StartPlayer();
  WaitForPlayerWindow();
  // Throws rather than asserts, so the failure also stops the test body that called this helper.
  if (!centre_->Until(e2e::Shows(colour), kStartBound)) {
    throw std::runtime_error("the window never showed " + e2e::Name(colour));
  }
}

HelperResult WindowsPlayerTest::RunSendMessage(const std::string& command) {
  const std::string line =
      Quoted(QUORVEL_WINE) + " " + Quoted(QUORVEL_SEND_MESSAGE) + " " + Quoted(command);
  std::unique_ptr<FILE, PipeCloser> pipe(popen(line.c_str(), "r"));
  if (pipe == nullptr) throw std::runtime_error("cannot run " + line);
  HelperResult result;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) result.output += buffer;
  // Released before closing, so PipeCloser does not pclose a second time, and pclose's wait status
  // can be read.
  const int status = pclose(pipe.release());
  // A helper ended by a signal reports -1, the same as HelperResult's default.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

void WindowsPlayerTest::ExpectEndsWithExitCodeZero() {
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << e2e::DescribeWaitStatus(*status);
}

void WindowsPlayerTest::ExpectEndsBesideAStuckParser() {
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  // Exit code 0 or death by SIGSEGV both pass; any other code or signal fails.
  EXPECT_TRUE((WIFEXITED(*status) && WEXITSTATUS(*status) == 0) ||
              (WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV))
      << e2e::DescribeWaitStatus(*status);
}

}  // namespace e2e_windows
