#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "e2e/colour_watch.h"
#include "e2e/player_process.h"
#include "e2e/screen.h"
#include "support/temp_dir.h"

namespace e2e_windows {

using namespace std::chrono_literals;
using e2e::Colour;
using e2e::TopLevel;

// The window's size, and the point in its middle the colour checks look at.
constexpr int kWindowWidth = 490;
constexpr int kWindowHeight = 243;
constexpr int kCentreX = kWindowWidth / 2;
constexpr int kCentreY = kWindowHeight / 2;

// Bounds that only stop a test that would otherwise hang; Wine is slower to start a program
// and to build a graph than Windows.
constexpr auto kStartBound = 30s;
constexpr auto kExitBound = 15s;

// What the helper program said and how it ended.
struct HelperResult {
  int exit_code = -1;  // send_message's: 0 sent, 2 no such window
  std::string output;  // its standard output
};

// The built QuorvelPlayer.exe copied into a fresh X\bin\, so that X\Movie is its media folder
// and X\Errors its report folder, run under Wine in the test program's prefix (WinePrefix) on
// the X display the test runs on, with the test's own connection to that display. Skips when
// there is no display.
class WindowsPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string ProgramPath() const { return root_ / (show_folder_ + "/bin/QuorvelPlayer.exe"); }
  std::string GuardPath() const { return root_ / (show_folder_ + "/bin/QuorvelGuard.exe"); }
  std::string MovieDir() const { return root_ / (show_folder_ + "/Movie"); }
  std::string ErrorsDir() const { return root_ / (show_folder_ + "/Errors"); }
  std::string MoviePath(const std::string& name) const { return MovieDir() + "/" + name; }

  // Puts a solid-colour Motion JPEG clip with sound named `name` into X\Movie.
  void AddClip(const std::string& name, const std::string& colour, double seconds);

  // Starts the program copy under Wine.
  void StartPlayer();
  // Starts the guard beside the program copy under Wine; player_ is then the guard's process,
  // and the player windows belong to the processes it starts.
  void StartGuard();
  // The first viewable top-level X window of the player's process that `wanted` accepts,
  // once there is one; throws when none comes within kStartBound or the process ends.
  TopLevel WaitForWindow(const std::function<bool(const TopLevel&)>& wanted);
  // The player window: the process's 490x243 top-level.
  TopLevel WaitForPlayerWindow();
  // The Windows process id of the running player window's process; empty when there is no
  // player window.
  std::string PlayerWindowProcess();
  // Starts the player and waits until the window's centre shows `colour`.
  void StartPlayingUntil(Colour colour);

  // Runs the helper program send_message.exe under Wine with `command` and waits for it.
  HelperResult RunSendMessage(const std::string& command);

  // Waits for the player's end; a failure unless it ends with exit code 0 within kExitBound.
  void ExpectEndsWithExitCodeZero();
  // The same, for a player that ends while a thread of Wine's media parser is stuck in a file
  // for good: Wine's own end of the process then now and then dies of SIGSEGV in the parser's
  // native threads, after the program has ended its own way (Windows ends it with exit code
  // 0). A failure unless it ends within kExitBound, with exit code 0 or so.
  void ExpectEndsBesideAStuckParser();

  // The show's folder in the temporary folder, holding bin, Movie and Errors; a test may name
  // it otherwise before SetUp.
  std::string show_folder_ = "X";
  testing_support::TempDir root_;
  std::unique_ptr<e2e::Screen> screen_;
  std::unique_ptr<e2e::PlayerProcess> player_;
  std::unique_ptr<e2e::ColourWatch> centre_;
};

}  // namespace e2e_windows
