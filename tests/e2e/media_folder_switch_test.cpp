// The media folder changed under the running show, and then a clip copied slowly into the
// folder it has become: the half-written clip is left for a later rescan, as in the folder the
// show started with, and the show goes on. A rescan comes a minute after the window shows, so
// each test takes a little over a minute.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/player_fixture.h"

namespace e2e {
namespace {

// Copies `from` to `to` as a copy that has stalled in the file's first bytes and goes on
// slowly: a few bytes at a time up to the first 64, then only the file's time is renewed,
// until Finish() copies the rest. Rendered while it is under way, the clip fails (its headers
// are not there yet), which ends the show.
class SlowCopy {
 public:
  static constexpr std::size_t kHead = 64;

  SlowCopy(const std::string& from, const std::string& to) : to_(to) {
    std::ifstream in(from, std::ios::binary);
    content_.assign(std::istreambuf_iterator<char>(in), {});
    thread_ = std::thread([this] {
      std::ofstream out(to_, std::ios::binary | std::ios::trunc);
      while (!finish_) {
        if (written_ < kHead) {
          out.write(content_.data() + written_, 8).flush();
          written_ += 8;
        } else {
          std::filesystem::last_write_time(to_, std::filesystem::file_time_type::clock::now());
        }
        std::this_thread::sleep_for(250ms);
      }
    });
  }
  ~SlowCopy() { Finish(); }

  void Finish() {
    finish_ = true;
    if (!thread_.joinable()) return;
    thread_.join();
    std::ofstream out(to_, std::ios::binary | std::ios::app);
    out.write(content_.data() + written_, static_cast<std::streamsize>(content_.size() - written_));
  }

 private:
  std::string to_;
  std::string content_;
  std::size_t written_ = 0;  // by the copy's thread until Finish
  std::atomic<bool> finish_{false};
  std::thread thread_;
};

class MediaFolderSwitchTest : public PlayerTest {
 protected:
  // A clip made in X/Movie and moved to `to`.
  void MakeClipAt(const std::string& to, const std::string& colour) {
    AddClip("made.avi", colour, 1);
    std::filesystem::rename(MoviePath("made.avi"), to);
  }

  // Waits for the first rescan after the start's scan, then checks that the show goes on
  // through a (green) and b (red) and round again, and that no clip failed meanwhile.
  void ExpectTheRescanToHoldTheCopyBackAndTheShowToGoOn(SlowCopy& copy) {
    ASSERT_TRUE(WaitForRescan(100s)) << "no rescan within 100 s";
    const std::size_t before = centre_->Pictures().size();
    EXPECT_TRUE(centre_->Until(HasShownPictures(before + 3), 15s))
        << ::testing::PrintToString(centre_->Pictures());
    EXPECT_FALSE(std::filesystem::exists(ErrorsDir())) << "a clip failed to play";
    copy.Finish();
    player_->Signal(SIGTERM);
    const auto status = player_->WaitForExit(kExitBound);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
  }
};

// `Movie` a link to folder A, switched to folder B while the show runs (`mv -T` of a new
// link), and a clip copied slowly into B. Both folders hold a.avi, so that the show goes on
// through the switch; B holds b.avi as well.
TEST_F(MediaFolderSwitchTest, AClipCopiedIntoTheFolderALinkWasSwitchedToIsHeldBack) {
  MakeClipAt(root_ / "green.avi", "green");
  MakeClipAt(root_ / "red.avi", "red");
  MakeClipAt(root_ / "blue.avi", "blue");
  std::filesystem::remove(MovieDir());
  for (const char* folder : {"X/A", "X/B"}) {
    testing_support::MakeDirs(root_ / folder);
    std::filesystem::copy_file(root_ / "green.avi", root_ / (std::string(folder) + "/a.avi"));
    testing_support::SetModifiedAgo(root_ / (std::string(folder) + "/a.avi"),
                                    std::chrono::minutes(1));
  }
  std::filesystem::copy_file(root_ / "red.avi", root_ / "X/B/b.avi");
  testing_support::SetModifiedAgo(root_ / "X/B/b.avi", std::chrono::minutes(1));
  ASSERT_EQ(symlink("A", MovieDir().c_str()), 0);
  StartLogging();
  WaitForWindow();
  ASSERT_TRUE(centre_->Until(Shows(Colour::Green), kStartBound));

  ASSERT_EQ(symlink("B", (root_ / "X/Movie.new").c_str()), 0);
  ASSERT_EQ(rename((root_ / "X/Movie.new").c_str(), MovieDir().c_str()), 0);
  SlowCopy copy(root_ / "blue.avi", root_ / "X/B/c.avi");
  ExpectTheRescanToHoldTheCopyBackAndTheShowToGoOn(copy);
}

// A file system mounted over `Movie` while the show runs, holding a.avi and b.avi, and a clip
// copied slowly into it. Mounting needs root and a mount namespace of the test's own, shared
// with the player it starts; the test is skipped where that is not allowed.
TEST_F(MediaFolderSwitchTest, AClipCopiedIntoAFileSystemMountedOverTheFolderIsHeldBack) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
  MakeClipAt(root_ / "red.avi", "red");
  MakeClipAt(root_ / "blue.avi", "blue");
  AddClip("a.avi", "green", 1);
  StartLogging();
  WaitForWindow();
  ASSERT_TRUE(centre_->Until(Shows(Colour::Green), kStartBound));

  const std::string green = root_ / "green.avi";
  std::filesystem::copy_file(MoviePath("a.avi"), green);
  ASSERT_EQ(mount("tmpfs", MovieDir().c_str(), "tmpfs", 0, "size=8m"), 0) << std::strerror(errno);
  std::filesystem::copy_file(green, MoviePath("a.avi"));
  std::filesystem::copy_file(root_ / "red.avi", MoviePath("b.avi"));
  for (const char* name : {"a.avi", "b.avi"}) {
    testing_support::SetModifiedAgo(MoviePath(name), std::chrono::minutes(1));
  }
  {
    SlowCopy copy(root_ / "blue.avi", MoviePath("c.avi"));
    ExpectTheRescanToHoldTheCopyBackAndTheShowToGoOn(copy);
  }
  umount2(MovieDir().c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace e2e
