// Where a report file name leads on Windows: backslashes, drives, shares.
#include "crash/report_path.h"

#include <gtest/gtest.h>

#include "crash_test_support.h"

namespace crash {
namespace {

// A program folder, a report name as configured, and the full path ResolveReportPath must make of
// them.
struct Resolution {
  const char* folder;
  const char* name;
  const char* path;
};

class ReportPathWindows : public ::testing::TestWithParam<Resolution> {};

TEST_P(ReportPathWindows, ResolvesAgainstTheProgramsFolder) {
  EXPECT_EQ(ResolveReportPath(GetParam().folder, GetParam().name), GetParam().path);
}

// Relative names climb from the folder. For example, four ".." from X:\Show\Bin stop at X:\, and
// three ".." from \\server\share\Bin stop at the share root. Forward slashes become backslashes,
// and "." and doubled backslashes drop out, so .\a\\b\..\c.mbr gives X:\Show\Bin\a\c.mbr. A
// trailing backslash on the folder is not doubled. Names with a drive or a share are kept as
// given.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPathWindows,
    ::testing::Values(Resolution{R"(X:\Show\Bin)", R"(..\Errors\_NerroPlayer_E_240131235907.mbr)",
                                 R"(X:\Show\Errors\_NerroPlayer_E_240131235907.mbr)"},
                      Resolution{R"(X:\Show\Bin\)", "2024-01-31bugreport.mbr",
                                 R"(X:\Show\Bin\2024-01-31bugreport.mbr)"},
                      Resolution{R"(X:\Show\Bin)", "../Errors/x.mbr", R"(X:\Show\Errors\x.mbr)"},
                      Resolution{R"(X:\Show\Bin)", R"(..\..\..\..\x.mbr)", R"(X:\x.mbr)"},
                      Resolution{R"(X:\)", R"(..\Errors\x.mbr)", R"(X:\Errors\x.mbr)"},
                      Resolution{R"(X:\Show\Bin)", R"(.\a\\b\..\c.mbr)", R"(X:\Show\Bin\a\c.mbr)"},
                      Resolution{R"(\\server\share\Bin)", R"(..\..\..\Errors\x.mbr)",
                                 R"(\\server\share\Errors\x.mbr)"},
                      Resolution{R"(X:\Show\Bin)", R"(D:\Reports\x.mbr)", R"(D:\Reports\x.mbr)"},
                      Resolution{R"(X:\Show\Bin)", R"(\\server\share\x.mbr)",
                                 R"(\\server\share\x.mbr)"}));

TEST(ReportPathWindows, TheProgramsFolderIsCutAtItsLastBackslash) {
  EXPECT_EQ(FolderOf(R"(X:\Show\Bin\QuorvelPlayer.exe)"), R"(X:\Show\Bin)");
  EXPECT_EQ(FolderOf(R"(X:\QuorvelPlayer.exe)"), R"(X:\)");
  EXPECT_EQ(FolderOf(R"(\\server\share\Bin\QuorvelPlayer.exe)"), R"(\\server\share\Bin)");
}

// The buffer must read the same after the call. Only the folders are made, never the file itself.
TEST(ReportPathWindows, MissingFoldersAreMadeOutermostFirst) {
  crash_test::TempDir dir;
  std::string path = (dir.Path() / "Errors" / "2024" / "r.mbr").string();
  const std::string before = path;
  ASSERT_TRUE(MakeFoldersFor(path.data()));
  EXPECT_EQ(path, before);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Errors" / "2024"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Errors" / "2024" / "r.mbr"));
}

// A regular file standing where a folder belongs makes MakeFoldersFor answer false.
TEST(ReportPathWindows, AFileWhereAFolderMustGoFailsTheFolders) {
  crash_test::TempDir dir;
  crash_test::WriteFile(dir.Path() / "Errors", "not a folder");
  std::string path = (dir.Path() / "Errors" / "r.mbr").string();
  EXPECT_FALSE(MakeFoldersFor(path.data()));
}

}  // namespace
}  // namespace crash
