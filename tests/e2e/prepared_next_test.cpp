// The next clip is opened while the one before plays; what the show does at its turn is what
// it would do had it been opened only then: a clip replaced meanwhile plays as it now is.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/player_fixture.h"
#include "support/clips.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

// Whether the process `pid` has `path` open.
bool HasOpen(pid_t pid, const std::string& path) {
  std::error_code gone;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(folder, gone)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == path) return true;
  }
  return false;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How b.avi, opened ahead while a.avi plays, is replaced by a red clip before its turn.
enum class Replace { kByRename, kInPlace };

class PreparedNextTest : public PlayerTest, public ::testing::WithParamInterface<Replace> {
 protected:
  // Waits until the player has opened b.avi ahead of its turn, while a.avi plays.
  void WaitUntilBIsOpenedAhead() {
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (!HasOpen(player_->Pid(), MoviePath("b.avi"))) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "b.avi was not opened ahead";
      std::this_thread::sleep_for(20ms);
    }
  }

  void ReplaceB(Replace how) {
    const std::string red = root_ / "red.avi";
    testing_support::CopyClip(red, {testing_support::ClipKind::MjpegPcm, "red", 2});
    if (how == Replace::kByRename) {
      std::filesystem::rename(red, MoviePath("b.avi"));
    } else {
      std::ofstream(MoviePath("b.avi"), std::ios::binary | std::ios::trunc) << ReadAll(red);
    }
  }
};

TEST_P(PreparedNextTest, AClipReplacedAfterItWasOpenedAheadPlaysAsItNowIs) {
  AddClip("a.avi", "blue", 3);
  AddClip("b.avi", "green", 2);
  AddClip("c.avi", "white", 2);
  StartPlayingUntil(Colour::Blue);
  WaitUntilBIsOpenedAhead();
  ReplaceB(GetParam());
  ASSERT_TRUE(centre_->Until(HasShownPictures(3), 20s));
  EXPECT_EQ(centre_->Pictures(), (std::vector{Colour::Blue, Colour::Red, Colour::White}));
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Replaced, PreparedNextTest,
                         ::testing::Values(Replace::kByRename, Replace::kInPlace),
                         [](const auto& info) {
                           return info.param == Replace::kByRename ? "ByRename" : "InPlace";
                         });

}  // namespace
}  // namespace e2e
