// Where a report file name leads.
#include "crash/report_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "crash_test_support.h"

namespace crash {
namespace {

struct Resolution {
  const char* folder;
  const char* name;
  const char* path;
};

class ReportPathResolution : public ::testing::TestWithParam<Resolution> {};

// Each case feeds the folder and the name to the string overload of ResolveReportPath and compares
// the result with the expected absolute path.
TEST_P(ReportPathResolution, ResolvesAgainstTheProgramsFolder) {
  EXPECT_EQ(ResolveReportPath(GetParam().folder, GetParam().name), GetParam().path);
}

// Traced from the cases: "../" climbs one folder up from the program's folder, a trailing slash on
// the folder adds no empty part, "." and doubled slashes drop out, "b/.." cancels, climbing past
// the root stays at "/", and an absolute name ignores the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPathResolution,
    ::testing::Values(Resolution{"/show/bin", "../Errors/_NerroPlayer_E_240131235907.mbr",
                                 "/show/Errors/_NerroPlayer_E_240131235907.mbr"},
                      Resolution{"/show/bin/", "2024-01-31bugreport.mbr",
                                 "/show/bin/2024-01-31bugreport.mbr"},
                      Resolution{"/show/bin", "../../../../x.mbr", "/x.mbr"},
                      Resolution{"/bin", "../Errors/x.mbr", "/Errors/x.mbr"},
                      Resolution{"/show/bin", "./a//b/../c.mbr", "/show/bin/a/c.mbr"},
                      Resolution{"/show/bin", "/var/reports/x.mbr", "/var/reports/x.mbr"}));

// The buffer overload returns the length written without the terminating NUL, or 0 when the path
// does not fit: "/show/bin/x.mbr" has 15 characters and fits in 16 bytes with its NUL, while
// "/show/Errors/x.mbr" needs 19.
TEST(ReportPath, ABufferTooSmallGivesNoPath) {
  char out[16];
  EXPECT_EQ(ResolveReportPath("/show/bin", "../Errors/x.mbr", out, sizeof out), 0u);
  EXPECT_EQ(ResolveReportPath("/show/bin", "x.mbr", out, sizeof out), 15u);
  EXPECT_STREQ(out, "/show/bin/x.mbr");
}

// Every %date% becomes the given local date as year-month-day with zero-padded month and day;
// tm_year counts from 1900 and tm_mon from 0, so tm_mon 2 prints as 03, and a name without the
// placeholder comes back unchanged.
TEST(ReportPath, DatePlaceholderIsTheLocalDate) {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 31;
  EXPECT_EQ(ExpandPlaceholders("%date%bugreport.mbr", local), "2024-01-31bugreport.mbr");
  local.tm_year = 2100 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 2;
  EXPECT_EQ(ExpandPlaceholders("a%date%/%date%.mbr", local), "a2100-03-02/2100-03-02.mbr");
  EXPECT_EQ(ExpandPlaceholders("plain.mbr", local), "plain.mbr");
}

// The folders made for a report: the members of the parent folder's group may store reports in
// them as well where they may in the parent.
struct MadeFolders {
  const char* name;
  mode_t parent;
  // The mode every newly made folder must have.
  mode_t made;  // with a umask of 022
};

class ReportPathMadeFolders : public ::testing::TestWithParam<MadeFolders> {};

// Keeps the permission, setuid, setgid and sticky bits; a failed stat leaves the zeroed status, so
// the result is 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The umask is set to 022 only around MakeFoldersFor and put back at once, so the expected modes
// do not depend on the process's umask. MakeFoldersFor gets a writable buffer, and the path must
// read the same afterwards. Only the folders above the last part are made: Errors and 2024, not
// r.mbr.
TEST_P(ReportPathMadeFolders, GetTheGroupsWriteBitWhereTheirParentHasIt) {
  crash_test::TempDir dir;
  const auto parent = dir.Path() / "show";
  std::filesystem::create_directory(parent);
  ASSERT_EQ(chmod(parent.c_str(), GetParam().parent), 0);
  std::string path = (parent / "Errors" / "2024" / "r.mbr").string();
  const mode_t umask_before = umask(022);
  const bool made = MakeFoldersFor(path.data());
  umask(umask_before);
  ASSERT_TRUE(made);
  EXPECT_EQ(path, (parent / "Errors" / "2024" / "r.mbr").string());
  EXPECT_EQ(ModeOf(parent / "Errors"), GetParam().made);
  EXPECT_EQ(ModeOf(parent / "Errors" / "2024"), GetParam().made);
  EXPECT_EQ(ModeOf(parent), GetParam().parent) << "a folder that was there is left as it is";
}

// Under umask 022 a new folder would lose the group write bit, so 0775 and 02775 show it added
// where the parent has it, with the setgid bit carried over, and 0755 shows nothing added.
INSTANTIATE_TEST_SUITE_P(Cases, ReportPathMadeFolders,
                         ::testing::Values(MadeFolders{"SetgidGroupFolder", 02775, 02775},
                                           MadeFolders{"GroupWritable", 0775, 0775},
                                           MadeFolders{"NotGroupWritable", 0755, 0755}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crash
