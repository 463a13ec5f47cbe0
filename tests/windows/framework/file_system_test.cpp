// The file system on real folders whose names the ANSI code page cannot spell: queries, one
// folder level made, and the listing with its settle time.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/file_system.h"
#include "support/temp_dir.h"
#include "support/win32/hidden_file.h"

namespace framework {
namespace {

using std::chrono::seconds;
using testing_support::TempDir;

// Both names are UTF-8 byte strings; the tests hand them to the file system as they stand and
// expect them back unchanged from a listing.
const std::string kCyrillic = "\xD0\xB2\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE.avi";  // видео.avi
const std::string kJapanese = "\xE5\x8B\x95\xE7\x94\xBB.avi";                  // 動画.avi

// The filter handed to Read is true only for names of at least four characters ending in .avi,
// case-sensitive, so notes.txt is left out while the folder old.avi passes.
bool EndsWithAvi(std::string_view name) {
  return name.size() >= 4 && name.substr(name.size() - 4) == ".avi";
}

// Takes its argument by value and returns it sorted, so a listing compares equal whatever order
// the folder yields its entries in.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FileSystemTest : public testing::Test {
 protected:
  // The folder each test starts from holds a folder named old.avi, so a filter on the name alone
  // cannot tell files from folders.
  void SetUp() override {
    testing_support::WriteFile(folder / kCyrillic, "clip");
    testing_support::WriteFile(folder / kJapanese, "clip");
    testing_support::WriteFile(folder / "notes.txt", "text");
    testing_support::WriteFile(folder / "hidden.avi", "clip");
    testing_support::HideFile(folder / "hidden.avi");
    testing_support::MakeDirs(folder / "old.avi");
    // The files are dated an hour back, older than any settle time used here; the folder old.avi
    // keeps its fresh time, which the settle test needs, as a folder is never held back.
    for (const char* name : {"notes.txt", "hidden.avi"}) {
      testing_support::SetModifiedAgo(folder / name, seconds(3600));
    }
    testing_support::SetModifiedAgo(folder / kCyrillic, seconds(3600));
    testing_support::SetModifiedAgo(folder / kJapanese, seconds(3600));
  }

  TempDir folder;
};

TEST_F(FileSystemTest, QueriesTellFoldersFromFiles) {
  struct Case {
    std::string path;
    bool folder;
    bool file;
  };
  // Each case gives a path and whether IsFolder and IsRegularFile should hold: a hidden file is
  // still a regular file, and a missing path, one under a missing folder, and the empty string are
  // neither.
  for (const Case& c :
       {Case{folder.Path(), true, false}, Case{folder / "old.avi", true, false},
        Case{folder / kCyrillic, false, true}, Case{folder / kJapanese, false, true},
        Case{folder / "hidden.avi", false, true}, Case{folder / "missing.avi", false, false},
        Case{folder / "missing\\x.avi", false, false}, Case{"", false, false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsFolder(c.path), c.folder);
    EXPECT_EQ(IsRegularFile(c.path), c.file);
  }
}

TEST_F(FileSystemTest, MakeFolderMakesOneLevel) {
  const std::string made = folder / "\xD0\x9A\xD0\xBB\xD0\xB8\xD0\xBF\xD1\x8B";  // Клипы
  EXPECT_TRUE(MakeFolder(made));
  EXPECT_TRUE(IsFolder(made));
  EXPECT_FALSE(MakeFolder(made));             // it exists
  EXPECT_FALSE(MakeFolder(folder / "a\\b"));  // no parent
  // The failed call must not have made the missing parent on its way, so MakeFolder makes exactly
  // one level.
  EXPECT_FALSE(IsFolder(folder / "a"));
}

TEST_F(FileSystemTest, ReadListsEveryKindOfWantedEntryWithItsNameInUtf8) {
  FolderReader reader;
  const std::vector<std::string> expected = Sorted({kCyrillic, kJapanese, "hidden.avi", "old.avi"});
  // The same folder once bare and once with a trailing backslash; both must list alike.
  for (const std::string& path : {folder.Path(), folder.Path() + "\\"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Sorted(reader.Read(path, &EndsWithAvi, seconds(0))), expected);
  }
  // A filter that takes everything also gets . and .., so Read passes every entry the folder
  // yields through the filter and drops none itself.
  std::vector<std::string> all = reader.Read(
      folder.Path(), [](std::string_view) { return true; }, seconds(0));
  EXPECT_EQ(Sorted(all),
            Sorted({".", "..", kCyrillic, kJapanese, "hidden.avi", "notes.txt", "old.avi"}));
}

TEST_F(FileSystemTest, AMissingFolderGivesNoNames) {
  FolderReader reader;
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(reader.Read(folder / "missing", &EndsWithAvi, seconds(0)).empty());
}

// A file written to within the settle time is still being copied in; it joins once it has
// been quiet that long. A time stamp in the future holds nothing back, nor does a folder.
TEST_F(FileSystemTest, AFileStillBeingWrittenJoinsAtALaterRead) {
  FolderReader reader;
  testing_support::WriteFile(folder / "copying.avi", "half a clip");
  testing_support::WriteFile(folder / "future.avi", "clip");
  // A negative age puts the time stamp an hour ahead of now.
  testing_support::SetModifiedAgo(folder / "future.avi", seconds(-3600));
  testing_support::MakeDirs(folder / "new.avi");

  // With five seconds to settle, copying.avi, written just now, is held back, while future.avi and
  // the fresh folder new.avi still come.
  const auto first = Sorted(reader.Read(folder.Path(), &EndsWithAvi, seconds(5)));
  EXPECT_EQ(first,
            Sorted({kCyrillic, kJapanese, "future.avi", "hidden.avi", "new.avi", "old.avi"}));
  // The same reader with no settle time lists copying.avi as well: one entry more than the first
  // read.
  EXPECT_EQ(reader.Read(folder.Path(), &EndsWithAvi, seconds(0)).size(), first.size() + 1);

  // Ten seconds old is past the five-second settle time, so the next read lists the file.
  testing_support::SetModifiedAgo(folder / "copying.avi", seconds(10));
  const auto later = reader.Read(folder.Path(), &EndsWithAvi, seconds(5));
  EXPECT_NE(std::find(later.begin(), later.end(), "copying.avi"), later.end());
}

}  // namespace
}  // namespace framework
