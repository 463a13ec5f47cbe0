// The media folder on Windows: the folder rule over backslash paths, and the folder search
// and file queries on a real folder whose clips are named in Cyrillic and Japanese.
#include "player/media_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program_path.h"
#include "names.h"
#include "support/temp_dir.h"
#include "support/win32/hidden_file.h"

namespace player {
namespace {

using testing_support::MakeDirs;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WriteSettled;

using namespace testing_support::names;

TEST(MoviePath, CutsTheProgramsPathAtBackslashesByDefault) {
  EXPECT_EQ(MoviePathFromExeName("X:\\Show\\Bin\\QuorvelPlayer.exe"), "X:\\Show\\Movie\\");
  EXPECT_EQ(MoviePathFromExeName("X:\\Show/Bin\\QuorvelPlayer.exe"), "X:\\Movie\\");
}

// The running program's path as Windows gives it, in UTF-8: the folder rule turns it into the
// folder beside this program's folder.
TEST(MoviePath, ComesFromTheRunningProgramsFullPath) {
  const std::string exe = base::ProgramFilePath();
  ASSERT_GT(exe.size(), 3u);
  EXPECT_EQ(exe.substr(1, 2), ":\\") << exe;
  const auto name_at = exe.rfind('\\');
  EXPECT_EQ(exe.substr(name_at + 1), "player_win32_tests.exe");
  const auto folder_at = exe.rfind('\\', name_at - 1);
  EXPECT_EQ(MoviePathFromExeName(exe), exe.substr(0, folder_at + 1) + "Movie\\");
}

// Every entry whose name ends in ".avi" in any case, whatever its attributes and kind, in the
// order of NTFS: names compared upper-cased, letters beyond ASCII too ("клип" before "Клипs");
// names come back in UTF-8 exactly as they were written. (The file system folds case beyond
// ASCII itself: "Клип.AVI" and "клип.avi" name one file, so only one of them is written.)
TEST(FolderSearch, ListsClipsNamedInCyrillicAndJapaneseInNameOrder) {
  TempDir dir;
  for (const std::string& name : std::vector<std::string>{
           kPicture + ".avi", "b.avi", kClipLower + ".avi", kVideoJa + ".Avi", kClipUpper + "s.AVI",
           "A.AVI", kNote + ".txt", kVideoRu + ".avi.txt", "avi"}) {
    WriteSettled(dir, name);
  }
  WriteSettled(dir, kHidden + ".avi");
  testing_support::HideFile(dir / (kHidden + ".avi"));
  MakeDirs(dir / (kFolder + ".avi"));

  const auto names = RealMediaFolder()->ListMovieFiles(dir.Path() + "\\", true);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "A.AVI", "b.avi", kClipLower + ".avi", kClipUpper + "s.AVI",
                       kFolder + ".avi", kHidden + ".avi", kVideoJa + ".Avi", kPicture + ".avi"}));
}

// NTFS compares names upper-cased, so the characters between the capital and the small
// letters sort after the letters: "b.avi" before "_a.avi", as Explorer and a directory listing
// on NTFS show them, on whatever volume the folder lies (Wine's is a Linux folder).
TEST(FolderSearch, OrdersNamesAsNtfsDoesUpperCased) {
  TempDir dir;
  for (const char* name : {"_a.avi", "b.avi", "[x].avi", "A2.avi",
                           "\xC3\xA4"
                           "b.avi",
                           "\xC3\x84"
                           "c.avi"}) {
    WriteSettled(dir, name);
  }
  EXPECT_EQ(RealMediaFolder()->ListMovieFiles(dir.Path() + "\\", true),
            (std::vector<std::string>{"A2.avi", "b.avi", "[x].avi", "_a.avi",
                                      "\xC3\xA4"
                                      "b.avi",
                                      "\xC3\x84"
                                      "c.avi"}));
}

TEST(FolderSearch, MissingFolderGivesNothing) {
  TempDir dir;
  EXPECT_TRUE(RealMediaFolder()->ListMovieFiles(dir / (kFolder + "\\"), true).empty());
}

TEST(FolderQueries, MakeAndFindTheMediaFolderUnderANonAsciiPath) {
  TempDir dir;
  const std::string movie = dir / (kPicture + "\\");
  auto folder = RealMediaFolder();
  EXPECT_FALSE(folder->FolderExists(movie));
  folder->CreateFolderLevel(movie);
  EXPECT_TRUE(folder->FolderExists(movie));
  folder->CreateFolderLevel(dir / (kFolder + "\\" + kNote + "\\"));  // one level only
  EXPECT_FALSE(folder->FolderExists(dir / kFolder));
}

TEST(FileQuery, CountsFilesButNotFoldersOrMissingNames) {
  TempDir dir;
  WriteFile(dir / (kClipUpper + ".avi"), "x");
  WriteFile(dir / (kHidden + ".avi"), "x");
  testing_support::HideFile(dir / (kHidden + ".avi"));
  MakeDirs(dir / (kFolder + ".avi"));
  auto folder = RealMediaFolder();
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir / (kClipUpper + ".avi"), true}, {dir / (kHidden + ".avi"), true},
      {dir / (kFolder + ".avi"), false},   {dir / (kVideoJa + ".avi"), false},
      {dir.Path() + "\\", false},
  };
  for (const auto& c : cases) EXPECT_EQ(folder->FileExists(c.path), c.exists) << c.path;
}

}  // namespace
}  // namespace player
