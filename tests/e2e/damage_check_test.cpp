#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program file that is not what the build made says so in its one message, and ends with
// exit code 0 before any player window exists.
TEST_F(PlayerTest, ADamagedProgramFileShowsItsMessageAndEndsWithoutAWindow) {
  const std::string program = root_ / "X/bin/QuorvelPlayer";
  {
    std::fstream file(program, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::streamoff middle = file.tellg() / 2;
    file.seekg(middle);
    const char byte = static_cast<char>(file.get() ^ 0x5A);
    file.seekp(middle);
    file.put(byte);
  }
  AddClip("a.avi", "green", 2.0);
  player_ = std::make_unique<PlayerProcess>(program, root_ / "stderr.txt");

  const TopLevel box = WaitForWindow();
  EXPECT_FALSE(box.width == kWindowWidth && box.height == kWindowHeight) << "a player window";
  EXPECT_EQ(box.name, "QuorvelPlayer");
  centre_->For(std::chrono::milliseconds(1000));  // longer than the player's start takes
  EXPECT_EQ(std::count(centre_->Seen().begin(), centre_->Seen().end(), Colour::Green), 0);
  screen_->SendDeleteWindow(box.id);

  EXPECT_EQ(player_->WaitForExit(kExitBound), 0);
  const std::string said = ReadAll(root_ / "stderr.txt");
  EXPECT_NE(said.find("seems to be corrupt!"), std::string::npos) << said;
  EXPECT_NE(said.find("QuorvelPlayer"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(root_ / "X/Errors"));
}

}  // namespace
}  // namespace e2e
