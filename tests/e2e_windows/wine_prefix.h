#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace e2e_windows {

// The Wine installation the whole test program runs the player in: a 64-bit prefix made
// once (wineboot takes about ten seconds) in a temporary folder, with a HOME whose ALSA
// configuration sends sound to a null device, so that no test depends on the machine's sound
// card or on a prefix left over from an earlier run. Its wineserver is started persistent, so
// that each later program starts in a fraction of a second, and is ended before the test
// program returns, that is before the X display that xvfb-run made for it goes away.
//
// The Wine settings are put into this process's environment; every program the tests start
// inherits them. Without a DISPLAY nothing is set up: the tests skip themselves.
class WinePrefix : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string Log() const { return *folder_ / "wine-tools.log"; }

  std::unique_ptr<testing_support::TempDir> folder_;
};

}  // namespace e2e_windows
