#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "e2e/colour_watch.h"
#include "e2e/player_process.h"
#include "e2e/screen.h"
#include "support/clips.h"
#include "support/temp_dir.h"

namespace e2e {

using namespace std::chrono_literals;

// The window's place and size, and the point in its middle the colour checks look at.
constexpr int kWindowWidth = 490;
constexpr int kWindowHeight = 243;
constexpr int kCentreX = kWindowWidth / 2;
constexpr int kCentreY = kWindowHeight / 2;

// Bounds for things that happen within a second or two; they only stop a test that would
// otherwise hang.
constexpr auto kStartBound = 20s;
constexpr auto kExitBound = 10s;

// Sets an environment variable of the test process (which the player inherits), or with
// nullopt removes it, for the scope's life; the earlier state comes back when it ends.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The built program copied into a fresh X/bin/, so that X/Movie is its media folder, and the
// test's own connection to the display it shows on. Skips when there is no display.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string MovieDir() const { return root_ / "X/Movie"; }
  std::string ErrorsDir() const { return root_ / "X/Errors"; }
  std::string BinDir() const { return root_ / "X/bin"; }
  std::string MoviePath(const std::string& name) const { return MovieDir() + "/" + name; }

  // The report files in X/Errors: name -> text. Empty when there is no such folder.
  std::map<std::string, std::string> Reports() const;

  // Puts a solid-colour clip named `name` into X/Movie (creating the folder).
  void AddClip(const std::string& name, const std::string& colour, double seconds,
               testing_support::ClipKind kind = testing_support::ClipKind::MjpegPcm);
  void AddClip(const std::string& name, const testing_support::ClipSpec& spec);

  // Starts the program, with `arguments` if given (it reads none).
  void StartPlayer(std::vector<std::string> arguments = {});
  // The player's top-level window once it is on the screen; throws when it does not come.
  TopLevel WaitForWindow();
  // Starts the player and waits until the window's centre shows `colour`.
  void StartPlayingUntil(Colour colour);

  std::string Log() const { return root_ / "player.log"; }
  // Starts the player with its playback cycle written to Log().
  void StartLogging();
  // Looks at the log every 100 ms until it tells of a rescan after the start's scan.
  bool WaitForRescan(std::chrono::seconds bound) const;

  // Viewable top-level windows on the display.
  std::vector<TopLevel> ViewableTopLevels() const;

  testing_support::TempDir root_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<PlayerProcess> player_;
  std::unique_ptr<ColourWatch> centre_;
};

}  // namespace e2e
