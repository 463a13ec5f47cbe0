// The playback cycle on Windows over the recording graph backend: the player window of a
// program in <temp>\bin\ finds its media folder <temp>\Movie\ by the backslash rule, lists it
// with the real folder search and hands each clip's full Windows path to the graph, with
// clips and folders named beyond ASCII.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui_thread.h"
#include "names.h"
#include "player/play_main.h"
#include "support/recording_backend.h"
#include "support/temp_dir.h"
#include "support/win32/hidden_file.h"

namespace player {
namespace {

using testing_support::RecordingBackend;
using testing_support::TempDir;
using namespace testing_support::names;

bool IsFolder(const std::string& utf8) {
  return std::filesystem::is_directory(std::u8string(utf8.begin(), utf8.end()));
}

class WindowsPlayCycle : public testing::Test {
 protected:
  void TearDown() override {
    if (form_) form_->FormDestroy();
  }

  std::string Movie() const { return root_ / "Movie\\"; }

  void AddClips(std::initializer_list<std::string> names) {
    testing_support::MakeDirs(Movie());
    for (const auto& name : names) {
      testing_support::WriteFile(Movie() + name, "clip");
      testing_support::SetModifiedAgo(Movie() + name, std::chrono::minutes(1));
    }
  }

  void Create() {
    form_ = std::make_unique<TfrmQuorvelPlayer>(std::make_unique<RecordingBackend>(shared_),
                                                root_ / "bin\\QuorvelPlayer.exe");
    form_->FormCreate();
  }
  // What the graph's end-of-file event does: play the next file.
  void FileEnds() { form_->FilterGraph1GraphComplete(form_->FilterGraph1, 0); }
  // A rescan: the folder is listed on the scan's thread, and the timer is switched on again
  // when the listing has replaced the play list.
  void Rescan() {
    form_->Timer1Timer(form_->Timer1);
    for (int look = 0; look < 1000 && !form_->Timer1.Enabled(); ++look) {
      framework::ProcessPendingEvents(20);
    }
    ASSERT_TRUE(form_->Timer1.Enabled());
  }

  // The paths rendered so far, in order.
  std::vector<std::string> Rendered() const { return shared_.rendered_paths; }

  TempDir root_;
  RecordingBackend::Shared shared_;
  std::unique_ptr<TfrmQuorvelPlayer> form_;
};

TEST_F(WindowsPlayCycle, PlaysTheClipsBesideTheProgramsFolderInNameOrderAndWrapsAround) {
  AddClips({kPicture + ".avi", "b.avi", kClipUpper + ".AVI", kNote + ".txt"});
  Create();
  EXPECT_EQ(form_->MoviePath(), root_.Path() + "\\Movie\\");
  for (int i = 0; i < 4; ++i) FileEnds();
  EXPECT_EQ(Rendered(), (std::vector<std::string>{Movie() + "b.avi", Movie() + kClipUpper + ".AVI",
                                                  Movie() + kPicture + ".avi", Movie() + "b.avi"}));
}

TEST_F(WindowsPlayCycle, ClipsRemovedOrTurnedIntoFoldersAreSkippedOnTheirTurn) {
  AddClips({"a.avi", kClipLower + ".avi", kVideoJa + ".avi"});
  testing_support::MakeDirs(Movie() + kFolder + ".avi");
  Create();
  const std::string gone = Movie() + kClipLower + ".avi";
  std::filesystem::remove(std::u8string(gone.begin(), gone.end()));
  for (int i = 0; i < 3; ++i) FileEnds();
  EXPECT_EQ(Rendered(), (std::vector<std::string>{Movie() + "a.avi", Movie() + kVideoJa + ".avi",
                                                  Movie() + "a.avi"}));
  EXPECT_EQ(form_->PlayList()->Count(), 2);
}

// The first scan makes the missing media folder (one level); clips copied in later join at
// the next rescan.
TEST_F(WindowsPlayCycle, TheFirstScanCreatesAMissingMediaFolderAndARescanFindsNewClips) {
  Create();
  EXPECT_TRUE(IsFolder(Movie()));
  EXPECT_EQ(form_->PlayList()->Count(), 0);
  AddClips({kHidden + ".avi"});
  testing_support::HideFile(Movie() + kHidden + ".avi");
  Rescan();
  FileEnds();
  EXPECT_EQ(Rendered(), std::vector<std::string>{Movie() + kHidden + ".avi"});
}

}  // namespace
}  // namespace player
