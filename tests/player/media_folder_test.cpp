#include "player/media_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/play_list.h"
#include "support/temp_dir.h"

namespace player {
namespace {

using testing_support::MakeDirs;
using testing_support::TempDir;
using testing_support::WriteFile;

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
  for (const auto& c : cases) EXPECT_EQ(MoviePathFromExeName(c.exe), c.movie) << c.exe;
}

TEST(MoviePath, ComesFromTheRunningProgramsRealPath) {
  const std::string exe = ExeName();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(access(exe.c_str(), X_OK), 0);
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "player_tests");
}

TEST(FolderSearch, ListsEveryKindOfAviEntryInCaseInsensitiveNameOrder) {
  TempDir dir;
  for (const char* name : {"b.avi", "a.avi", "notes.txt", ".hidden.avi", "C.AVI", "d.Avi",
                           "avi", "e.avi.txt", "Ab.avi"}) {
    WriteFile(dir / name, "x");
  }
  MakeDirs(dir / "old.avi");
  ASSERT_EQ(symlink("b.avi", (dir / "link.avi").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling.avi").c_str()), 0);

  const auto names = RealMediaFolder()->ListMovieFiles(dir.Path() + "/");
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.avi", "a.avi", "Ab.avi", "b.avi", "C.AVI",
                                             "d.Avi", "dangling.avi", "link.avi", "old.avi"}));
}

// Long names: a difference past the 16th byte, within bytes 9 to 16, a name that is the
// start of another, names equal but for case (byte order: capitals first), and bytes above
// ASCII, which sort after every letter.
TEST(FolderSearch, LongNamesSortByTheirWholeNameCaseInsensitively) {
  TempDir dir;
  const std::vector<std::string> expected{
      "Clip-2026-12-17-morning-10.avi", "clip-2026-12-17-morning-2.avi",
      "clip-2026-12-17-morning-2.avi.avi", "Shop window A.avi", "shop window a.avi",
      "shop window B.avi", "shop window \xC3\xA9t\xC3\xA9.avi", "Z.avi",
      "\xC3\xA9t\xC3\xA9.avi"};
  for (auto name = expected.rbegin(); name != expected.rend(); ++name) {
    WriteFile(dir / *name, "x");
  }
  EXPECT_EQ(RealMediaFolder()->ListMovieFiles(dir.Path() + "/"), expected);
}

TEST(FolderSearch, MissingOrUnreadableFolderGivesNothing) {
  TempDir dir;
  EXPECT_TRUE(RealMediaFolder()->ListMovieFiles(dir / "missing/").empty());
  MakeDirs(dir / "locked");
  WriteFile(dir / "locked/a.avi", "x");
  chmod((dir / "locked").c_str(), 0);
  if (geteuid() != 0) {
    EXPECT_TRUE(RealMediaFolder()->ListMovieFiles(dir / "locked/").empty());
  }
}

TEST(FileQuery, CountsFilesAndLinksToFilesButNeverFolders) {
  TempDir dir;
  WriteFile(dir / "a.avi", "x");
  MakeDirs(dir / "old.avi");
  ASSERT_EQ(symlink("a.avi", (dir / "link.avi").c_str()), 0);
  ASSERT_EQ(symlink("old.avi", (dir / "dirlink.avi").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling.avi").c_str()), 0);
  auto folder = RealMediaFolder();
  EXPECT_TRUE(folder->FileExists(dir / "a.avi"));
  EXPECT_TRUE(folder->FileExists(dir / "link.avi"));
  EXPECT_FALSE(folder->FileExists(dir / "old.avi"));
  EXPECT_FALSE(folder->FileExists(dir / "dirlink.avi"));
  EXPECT_FALSE(folder->FileExists(dir / "dangling.avi"));
  EXPECT_FALSE(folder->FileExists(dir.Path() + "/"));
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

}  // namespace
}  // namespace player
