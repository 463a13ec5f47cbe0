// The media folder on Linux: the running program's path, and the folder search and file
// queries over what only POSIX file systems have (links, FIFOs, devices, mounts, unreadable
// folders, names equal but for case) and Linux's own order.
#include "player/media_folder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/program_path.h"
#include "support/temp_dir.h"

namespace player {
namespace {

using testing_support::MakeDirs;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WriteSettled;

std::vector<std::string> Settled(const std::string& folder) {
  return RealMediaFolder()->ListMovieFiles(folder, true);
}

TEST(MoviePath, ComesFromTheRunningProgramsRealPath) {
  const std::string exe = base::ProgramFilePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(access(exe.c_str(), X_OK), 0);
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "player_tests");
}

TEST(FolderSearch, ListsEveryKindOfAviEntryInCaseInsensitiveNameOrder) {
  TempDir dir;
  for (const char* name : {"b.avi", "a.avi", "notes.txt", ".hidden.avi", "C.AVI", "d.Avi", "avi",
                           "e.avi.txt", "Ab.avi"}) {
    WriteSettled(dir, name);
  }
  MakeDirs(dir / "old.avi");
  ASSERT_EQ(symlink("b.avi", (dir / "link.avi").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling.avi").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.avi").c_str(), 0644), 0);

  const auto names = Settled(dir.Path() + "/");
  EXPECT_EQ(names,
            (std::vector<std::string>{".hidden.avi", "a.avi", "Ab.avi", "b.avi", "C.AVI", "d.Avi",
                                      "dangling.avi", "link.avi", "old.avi", "pipe.avi"}));
}

// Matching and order fold ASCII letters only: under a Turkish locale the C library does not
// lower 'I' to 'i', which hid "UPPER.AVI" and moved "I..." names in the order.
TEST(FolderSearch, FoldsAsciiCaseWhateverTheLocale) {
  TempDir dir;
  for (const char* name : {"UPPER.AVI", "inside.avi", "Idle.avi", "house.avi"}) {
    WriteSettled(dir, name);
  }
  const std::string previous = setlocale(LC_ALL, nullptr);
  ASSERT_NE(setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr) << "scripts/setup makes this locale";
  const auto names = Settled(dir.Path() + "/");
  setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"house.avi", "Idle.avi", "inside.avi", "UPPER.AVI"}));
}

// The media folder may be a link that is switched to another folder while the show runs
// (`ln -s B Movie.new; mv -T Movie.new Movie`): a clip being copied into the folder the link
// now names is held back as one in the first folder was.
TEST(FolderSearch, HoldsBackCopiesIntoTheFolderALinkWasSwitchedTo) {
  TempDir dir;
  MakeDirs(dir / "A");
  MakeDirs(dir / "B");
  WriteSettled(dir, "A/old.avi");
  WriteSettled(dir, "B/settled.avi");
  ASSERT_EQ(symlink("A", (dir / "Movie").c_str()), 0);
  const std::string movie = dir / "Movie/";
  auto folder = RealMediaFolder();
  ASSERT_EQ(folder->ListMovieFiles(movie, false), std::vector<std::string>{"old.avi"});
  ASSERT_EQ(folder->ListMovieFiles(movie, true), std::vector<std::string>{"old.avi"});

  WriteFile(dir / "B/copying.avi", "half of it");
  ASSERT_EQ(symlink("B", (dir / "Movie.new").c_str()), 0);
  ASSERT_EQ(rename((dir / "Movie.new").c_str(), (dir / "Movie").c_str()), 0);
  EXPECT_EQ(folder->ListMovieFiles(movie, true), std::vector<std::string>{"settled.avi"});
}

// The same for a file system mounted over the media folder while the show runs. Mounting
// needs root and a mount namespace of the test's own: the test runs itself again under
// `unshare -m`, and is skipped where that is not allowed.
TEST(FolderSearch, HoldsBackCopiesIntoAFileSystemMountedOverTheFolder) {
  constexpr char kInside[] = "QUORVEL_TEST_PRIVATE_MOUNTS";
  if (std::getenv(kInside) == nullptr) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    if (std::system("unshare -m --propagation private true 2>/dev/null") != 0)
      GTEST_SKIP() << "no mount namespace to be had";
    const std::string command =
        std::string(kInside) + "=1 unshare -m --propagation private '" + base::ProgramFilePath() +
        "' --gtest_filter=FolderSearch.HoldsBackCopiesIntoAFileSystemMountedOverTheFolder";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run under unshare failed";
    return;
  }
  TempDir dir;
  WriteSettled(dir, "old.avi");
  const std::string movie = dir.Path() + "/";
  auto folder = RealMediaFolder();
  ASSERT_EQ(folder->ListMovieFiles(movie, false), std::vector<std::string>{"old.avi"});
  ASSERT_EQ(folder->ListMovieFiles(movie, true), std::vector<std::string>{"old.avi"});

  ASSERT_EQ(mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
  WriteSettled(dir, "settled.avi");
  WriteFile(dir / "copying.avi", "half of it");
  EXPECT_EQ(folder->ListMovieFiles(movie, true), std::vector<std::string>{"settled.avi"});
  umount(dir.Path().c_str());
}

// Long names: a difference past the 16th byte, within bytes 9 to 16, a name that is the
// start of another, names equal but for case (byte order: capitals first), and bytes above
// ASCII, which sort after every letter.
TEST(FolderSearch, LongNamesSortByTheirWholeNameCaseInsensitively) {
  TempDir dir;
  const std::vector<std::string> expected{"Clip-2026-12-17-morning-10.avi",
                                          "clip-2026-12-17-morning-2.avi",
                                          "clip-2026-12-17-morning-2.avi.avi",
                                          "Shop window A.avi",
                                          "shop window a.avi",
                                          "shop window B.avi",
                                          "shop window \xC3\xA9t\xC3\xA9.avi",
                                          "Z.avi",
                                          "\xC3\xA9t\xC3\xA9.avi"};
  for (auto name = expected.rbegin(); name != expected.rend(); ++name) {
    WriteSettled(dir, *name);
  }
  EXPECT_EQ(Settled(dir.Path() + "/"), expected);
}

// Linux has no order of its own and keeps this one: ASCII letters lowered, so the characters
// between the capital and the small letters sort before the letters ("_a.avi" before
// "b.avi", where Windows, comparing upper-cased names, has it the other way round).
TEST(FolderSearch, OrdersNamesWithAsciiLettersLowered) {
  TempDir dir;
  for (const char* name : {"_a.avi", "b.avi", "[x].avi", "A2.avi",
                           "\xC3\xA4"
                           "b.avi",
                           "\xC3\x84"
                           "c.avi"}) {
    WriteSettled(dir, name);
  }
  EXPECT_EQ(Settled(dir.Path() + "/"),
            (std::vector<std::string>{"[x].avi", "_a.avi", "A2.avi", "b.avi",
                                      "\xC3\x84"
                                      "c.avi",
                                      "\xC3\xA4"
                                      "b.avi"}));
}

TEST(FolderSearch, MissingOrUnreadableFolderGivesNothing) {
  TempDir dir;
  EXPECT_TRUE(Settled(dir / "missing/").empty());
  MakeDirs(dir / "locked");
  WriteSettled(dir, "locked/a.avi");
  chmod((dir / "locked").c_str(), 0);
  if (geteuid() != 0) {
    EXPECT_TRUE(Settled(dir / "locked/").empty());
  }
}

// Only regular files count: a FIFO named like a clip would block whoever opens it, and a
// device or socket is no file to play.
TEST(FileQuery, CountsRegularFilesAndLinksToThemButNothingElse) {
  TempDir dir;
  WriteFile(dir / "a.avi", "x");
  MakeDirs(dir / "old.avi");
  ASSERT_EQ(symlink("a.avi", (dir / "link.avi").c_str()), 0);
  ASSERT_EQ(symlink("old.avi", (dir / "dirlink.avi").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir / "dangling.avi").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.avi").c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe.avi", (dir / "pipelink.avi").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "device.avi").c_str()), 0);
  auto folder = RealMediaFolder();
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir / "a.avi", true},        {dir / "link.avi", true},      {dir / "old.avi", false},
      {dir / "dirlink.avi", false}, {dir / "dangling.avi", false}, {dir.Path() + "/", false},
      {dir / "pipe.avi", false},    {dir / "pipelink.avi", false}, {dir / "device.avi", false},
  };
  for (const auto& c : cases) EXPECT_EQ(folder->FileExists(c.path), c.exists) << c.path;
}

}  // namespace
}  // namespace player
