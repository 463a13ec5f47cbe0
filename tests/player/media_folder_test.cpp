// The media folder on both platforms: the folder rule of each platform's paths, slow copies
// held back from the listing, and the play list's positions.
#include "player/media_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/path_rule.h"
#include "player/play_list.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace player {
namespace {

using testing_support::TempDir;
using testing_support::WriteSettled;

TEST(MoviePath, LiesBesideTheProgramsFolder) {
  struct Case {
    const char* exe;
    const char* movie;
  } cases[] = {
      {"/opt/show/bin/QuorvelPlayer", "/opt/show/Movie/"},
      {"/bin/QuorvelPlayer", "/Movie/"},
      {"/opt/show/bin//QuorvelPlayer", "/opt/show/bin/Movie/"},  // no normalisation
      {"/QuorvelPlayer", "Movie/"},  // the root folder has no parent: relative, as cut
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MoviePathFromExeName(c.exe, base::kPosixPaths), c.movie) << c.exe;
  }
}

TEST(MoviePath, OnWindowsCutsAtBackslashesAndDriveColons) {
  struct Case {
    const char* exe;
    const char* movie;
  } cases[] = {
      {"X:\\Show\\Bin\\QuorvelPlayer.exe", "X:\\Show\\Movie\\"},
      {"X:\\QuorvelPlayer.exe", "X:Movie\\"},  // relative to drive X's current folder
      {"X:QuorvelPlayer.exe", "X:Movie\\"},    // the second cut ends after the colon too
      {"\\\\server\\share\\bin\\QuorvelPlayer.exe", "\\\\server\\share\\Movie\\"},
      {"X:\\Show/Bin\\QuorvelPlayer.exe", "X:\\Movie\\"},  // '/' is no cut
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MoviePathFromExeName(c.exe, base::kWindowsPaths), c.movie) << c.exe;
  }
}

// Slow copies, a piece every 100 ms, seen by the scans of one running player: a new clip and
// one copied over a clip that was already listed. Neither is listed while it is written; both
// are a few seconds after their copy has ended.
TEST(FolderSearch, SlowCopiesJoinOnlyOnceTheyHaveEnded) {
  TempDir dir;
  WriteSettled(dir, "old.avi");
  const std::string folder_path = dir.Path() + testing_support::kPathSeparator;
  auto folder = RealMediaFolder();
  ASSERT_EQ(folder->ListMovieFiles(folder_path, false), std::vector<std::string>{"old.avi"});
  std::atomic<int> copying{0};
  auto slow_copy = [&copying](std::string path) {
    std::ofstream out = testing_support::WriteStream(path);
    for (int piece = 0; piece < 15; ++piece) {
      out << std::string(4096, 'x') << std::flush;
      if (piece == 0) ++copying;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  };
  std::thread new_clip(slow_copy, dir / "new.avi");
  std::thread over_old(slow_copy, dir / "old.avi");
  testing_support::WaitUntil([&] { return copying == 2; });
  std::vector<std::vector<std::string>> while_written;
  for (int scan = 0; scan < 5; ++scan) {
    while_written.push_back(folder->ListMovieFiles(folder_path, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  new_clip.join();
  over_old.join();
  for (const auto& names : while_written) EXPECT_TRUE(names.empty());
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] { return folder->ListMovieFiles(folder_path, true).size() == 2; }, 15000, 100));
}

TEST(PlayList, DropClosesUp) {
  TPlayList list;
  for (const char* name : {"a", "b", "c"}) list.Add(name);
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), "c");
  EXPECT_EQ(list.Get(2), "");
  EXPECT_EQ(list.Get(-1), "");
  list.Delete(5);
  EXPECT_EQ(list.Count(), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// Against a plain vector that closes up at every drop: drops at the cursor as the cycle makes
// them (runs at one place, wrapping to the front), drops anywhere, adds behind a gap, and
// clearing, in a long random sequence.
TEST(PlayList, KeepsPositionsAsAListThatClosesUpAtEveryDrop) {
  std::mt19937 random(17);
  TPlayList list;
  std::vector<std::string> model;
  int cursor = 0;
  for (int step = 0; step < 20000; ++step) {
    const int action = static_cast<int>(random() % 100);
    if (action < 45 || model.empty()) {
      const std::string name = "clip" + std::to_string(step);
      list.Add(name);
      model.push_back(name);
    } else if (action < 85) {
      if (cursor >= static_cast<int>(model.size())) cursor = 0;
      list.Delete(cursor);
      model.erase(model.begin() + cursor);
    } else if (action < 97) {
      const int position = static_cast<int>(random() % (model.size() + 2)) - 1;
      list.Delete(position);
      if (position >= 0 && position < static_cast<int>(model.size()))
        model.erase(model.begin() + position);
    } else if (action < 99) {
      cursor = static_cast<int>(random() % (model.size() + 1));
    } else {
      list.Clear();
      model.clear();
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << "step " << step;
    if (model.empty()) continue;
    ASSERT_EQ(list.Last(), model.back()) << "step " << step;
    const auto probe = random() % model.size();
    ASSERT_EQ(list.Get(static_cast<int>(probe)), model[probe]) << "step " << step;
  }
  for (int position = -1; position <= list.Count(); ++position) {
    const bool inside = position >= 0 && position < static_cast<int>(model.size());
    EXPECT_EQ(list.Get(position), inside ? model[static_cast<std::size_t>(position)] : "");
  }
}

}  // namespace
}  // namespace player
