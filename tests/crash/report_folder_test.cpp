// The bound on a report folder: which files go, and the real folder after a report is stored.
#include "crash/report_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::TempDir;
using crash_test::WriteFile;

TEST(ReportFolderBound, TheLeastRecentlyWrittenGoFirstUntilTheRestFit) {
  const std::vector<StoredReportFile> files = {
      {"c.mbr", 400, 30}, {"a.mbr", 400, 10}, {"b.mbr", 400, 20}, {"new.mbr", 400, 40}};
  struct Case {
    const char* what;
    std::vector<StoredReportFile> files;
    std::string keep;
    std::uint64_t bound;
    std::vector<std::string> removed;
  } cases[] = {
      {"within the bound", files, "new.mbr", 1600, {}},
      {"one over", files, "new.mbr", 1599, {"a.mbr"}},
      {"down to the new one", files, "new.mbr", 400, {"a.mbr", "b.mbr", "c.mbr"}},
      {"the new one alone is too large: it stays",
       files,
       "new.mbr",
       100,
       {"a.mbr", "b.mbr", "c.mbr"}},
      {"the kept file is the oldest", files, "a.mbr", 800, {"b.mbr", "c.mbr"}},
      {"equal times: the smaller name first",
       {{"y.mbr", 10, 5}, {"x.mbr", 10, 5}, {"z.mbr", 10, 9}},
       "z.mbr",
       20,
       {"x.mbr"}},
      {"no files", {}, "new.mbr", 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportsBeyondBound(c.files, c.keep, c.bound), c.removed) << c.what;
  }
}

// On a real folder: only regular files named like the report count and go; the report just
// stored stays; other files, folders and links are neither counted nor touched.
TEST(ReportFolderBound, ARealFolderKeepsItsNewestReportsWithinTheBound) {
  TempDir dir;
  const auto errors = dir.Path() / "Errors";
  std::filesystem::create_directories(errors / "folder.mbr");
  const auto now = std::filesystem::file_time_type::clock::now();
  for (int i = 0; i < 10; ++i) {
    const auto file = errors / ("_E_" + std::to_string(i) + ".mbr");
    WriteFile(file, std::string(1000, 'r'));
    std::filesystem::last_write_time(file, now - std::chrono::minutes(20 - i));
  }
  WriteFile(errors / "notes.txt", std::string(5000, 'n'));
  std::filesystem::last_write_time(errors / "notes.txt", now - std::chrono::hours(5));
  std::vector<std::string> expected{"_E_7.mbr",      "_E_8.mbr",   "_E_9.mbr",
                                    "_E_stored.mbr", "folder.mbr", "notes.txt"};
  std::error_code no_links;  // Windows lets only some accounts make them
  std::filesystem::create_symlink("notes.txt", errors / "link.mbr", no_links);
  if (!no_links) expected.push_back("link.mbr");
  const auto stored = errors / "_E_stored.mbr";
  WriteFile(stored, std::string(1000, 's'));
  std::filesystem::last_write_time(stored, now - std::chrono::hours(1));  // a clock set back

  KeepReportsWithin(stored.string(), 4500);

  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(errors)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace crash
