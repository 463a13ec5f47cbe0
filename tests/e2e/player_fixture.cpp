/*
 * Sets up each end-to-end test and gives it ways to drive the player. SetUp copies the built
 * player and its line table into a fresh X/bin under the test's temporary root, and opens the
 * display connection and the colour watch on the window's centre. Tests then add clips to X/Movie
 * and start the player, plainly or with its debug log on standard error. They find its window by
 * process id, and read back rescans from the log and crash reports from X/Errors. ScopedEnv
 * changes the test process's environment only around a start, and the player inherits that
 * environment.
 */
#include "e2e/player_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // The earlier value is saved before anything changes so the destructor can put it back; a
  // variable that was unset stays nullopt and is unset again.
  if (const char* now = std::getenv(name_.c_str())) previous_ = now;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

void PlayerTest::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run -a -s \"-screen 0 1024x768x24\"";
  }
  // The player shows on the X display, whatever platform the environment chose.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  testing_support::MakeDirs(root_ / "X/bin");
  testing_support::CopyFile(QUORVEL_PLAYER_PATH, root_ / "X/bin/QuorvelPlayer");
  // The line table that names functions and source lines in its crash reports, as installed.
  testing_support::CopyFile(std::string(QUORVEL_PLAYER_PATH) + ".lines",
                            root_ / "X/bin/QuorvelPlayer.lines");
  // The screen is made first because the colour watch is built on it and keeps looking at it.
  screen_ = std::make_unique<Screen>();
  centre_ = std::make_unique<ColourWatch>(*screen_, kCentreX, kCentreY);
}

void PlayerTest::AddClip(const std::string& name, const std::string& colour, double seconds,
                         testing_support::ClipKind kind) {
  AddClip(name, testing_support::ClipSpec{.kind = kind, .colour = colour, .seconds = seconds});
}

void PlayerTest::AddClip(const std::string& name, const testing_support::ClipSpec& spec) {
  testing_support::MakeDirs(MovieDir());
  testing_support::CopyClip(MoviePath(name), spec);
}

void PlayerTest::StartPlayer(std::vector<std::string> arguments) {
  player_ =
      std::make_unique<PlayerProcess>(root_ / "X/bin/QuorvelPlayer", "", std::move(arguments));
}

TopLevel PlayerTest::WaitForWindow() {
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  do {
    for (const TopLevel& window : ViewableTopLevels()) {
      // Matching the process id ignores windows of other programs on the same display.
      if (window.pid == player_->Pid()) return window;
    }
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline && player_->IsRunning());
  throw std::runtime_error("the player's window did not appear");
}

void PlayerTest::StartPlayingUntil(Colour colour) {
  StartPlayer();
  WaitForWindow();
  if (!centre_->Until(Shows(colour), kStartBound)) {
    throw std::runtime_error("the window never showed " + Name(colour));
  }
}

void PlayerTest::StartLogging() {
  // Both variables only need to hold while the process is spawned; they are restored when this
  // returns, and the child keeps the environment it was started with.
  const ScopedEnv debug("GST_DEBUG", "quorvelplayer:4");
  const ScopedEnv no_colour("GST_DEBUG_NO_COLOR", "1");
  player_ = std::make_unique<PlayerProcess>(root_ / "X/bin/QuorvelPlayer", Log());
}

namespace {

int ScansLogged(const std::string& log) {
  std::ifstream in(log);
  int scans = 0;
  // The comparison adds 1 for each line containing "rescan of"; a log not yet created reads as no
  // lines, so the count is 0.
  for (std::string line; std::getline(in, line);) scans += line.find("rescan of") != line.npos;
  return scans;
}

}  // namespace

bool PlayerTest::WaitForRescan(std::chrono::seconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The start's scan logs one such line, so a count of 2 is the first rescan after it.
  while (ScansLogged(Log()) < 2) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

std::map<std::string, std::string> PlayerTest::Reports() const {
  std::map<std::string, std::string> reports;
  std::error_code missing;
  // With the error_code overload a missing X/Errors yields an empty map instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(ErrorsDir(), missing)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    reports[entry.path().filename()] = text.str();
  }
  return reports;
}

std::vector<TopLevel> PlayerTest::ViewableTopLevels() const {
  std::vector<TopLevel> viewable;
  for (const TopLevel& window : screen_->TopLevels()) {
    if (window.viewable) viewable.push_back(window);
  }
  return viewable;
}

}  // namespace e2e
