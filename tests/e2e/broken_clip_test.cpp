// A file in the show that cannot be played.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e/player_fixture.h"

namespace e2e {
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

// Waits for a report file in `folder` that names a platform error code as ($8004xxxx);
// returns the names of the files there when none comes.
::testing::AssertionResult ReportNamesErrorCode(const std::string& folder) {
  static const std::regex kName(R"(_NerroPlayer_E_[0-9]{12}\.mbr)");
  static const std::regex kCode(R"(\(\$8004[0-9A-F]{4}\))");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string names;
  do {
    names.clear();
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
      const std::string name = entry.path().filename().string();
      names += " " + name;
      if (std::regex_match(name, kName) && std::regex_search(ReadAll(entry.path()), kCode)) {
        return ::testing::AssertionSuccess();
      }
    }
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return ::testing::AssertionFailure()
         << "no report naming ($8004xxxx) in " << folder << ":" << names;
}

using BrokenClipTest = PlayerTest;

TEST_F(BrokenClipTest, StopsTheShowOnTheLastGoodPictureAndKeepsRunning) {
  AddClip("a.avi", "green", 1);
  AddClip("b.avi", "red", 1);
  testing_support::WriteFile(MoviePath("c.avi"), RandomBytes(64 * 1024));
  StartPlayingUntil(Colour::Red);

  // b ends after a second; had the show gone on, a's green would follow at once.
  centre_->For(4s);
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Green, Colour::Red}));
  EXPECT_EQ(centre_->Seen().back(), Colour::Red);
  EXPECT_TRUE(player_->IsRunning());
  EXPECT_TRUE(ReportNamesErrorCode(ErrorsDir()));

  player_->Signal(SIGTERM);
  const std::optional<int> status = player_->WaitForExit(kExitBound);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
}

}  // namespace
}  // namespace e2e
