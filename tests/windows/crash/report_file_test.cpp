// Storing reports in real files where Windows differs: byte-range locks of other writers, and
// names that lead to no regular file.
#include "crash/report_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "crash/report_reader.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::ReadFile;
using crash_test::SampleReport;
using crash_test::TempDir;
using namespace std::chrono_literals;

bool Store(const std::filesystem::path& file, std::chrono::milliseconds lock_wait = 1000ms) {
  ReportData report = SampleReport("EDirectShowException");
  return StoreReport(file.string(), report, kStoredSettings, lock_wait);
}

TEST(ReportFileWin32, AFileLockedByAnotherWriterIsGivenUpWithinTheBoundAndLeftAsItWas) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  ASSERT_TRUE(Store(file));
  const std::string before = ReadFile(file);
  const HANDLE other = CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Store(file, 300ms));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 10s);
  OVERLAPPED unlock{};
  UnlockFileEx(other, 0, MAXDWORD, MAXDWORD, &unlock);
  CloseHandle(other);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
  ASSERT_TRUE(Store(file)) << "once the other writer is gone, the file takes reports again";
  EXPECT_EQ(SplitReports(ReadFile(file))[0].count, 2);
}

// The journal a writer leaves beside the file while it overwrites it: the new content, its
// length (8 bytes, little endian) and the mark that says the journal is whole.
std::string WholeJournal(const std::string& content) {
  std::string journal = content;
  for (int i = 0; i < 8; ++i) journal += static_cast<char>((content.size() >> (8 * i)) & 0xFF);
  return journal + "QvJrnlOk";
}

// A writer that died while it replaced the file left its whole journal (the file then holds
// anything between the old and the new content) or a torn one (the file not touched yet). The
// next writer finishes the first and passes over the second; either way the file ends up with
// both reports and nothing of a half-written state.
TEST(ReportFileWin32, WhatADeadWriterLeftIsFinishedOrPassedOver) {
  struct Case {
    const char* what;
    bool whole_journal;
  } cases[] = {{"whole journal, file half overwritten", true},
               {"torn journal, file untouched", false}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto file = dir.Path() / "r.mbr";
    ASSERT_TRUE(Store(file));
    const std::string stored = ReadFile(file);
    const std::string journal = c.whole_journal ? WholeJournal(stored) : stored.substr(0, 40);
    crash_test::WriteFile(file.string() + ".partial", journal);
    if (c.whole_journal) crash_test::WriteFile(file, stored.substr(0, 40) + "#half written#");
    ASSERT_TRUE(Store(file)) << c.what;
    const std::string content = ReadFile(file);
    EXPECT_EQ(content.find("#half written#"), std::string::npos) << c.what;
    const auto reports = SplitReports(content);
    ASSERT_EQ(reports.size(), 1u) << c.what << "\n" << content;
    EXPECT_EQ(reports[0].count, 2) << c.what;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial")) << c.what;
  }
}

TEST(ReportFileWin32, AnOpenReaderDoesNotKeepTheNewContentOut) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  ASSERT_TRUE(Store(file));
  // An operator's viewer that keeps the file open, letting others write and rename.
  const HANDLE viewer = CreateFileW(file.wstring().c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Store(file));
  CloseHandle(viewer);
  EXPECT_EQ(SplitReports(ReadFile(file))[0].count, 2);
}

// Names that lead to something other than a regular file: refused, nothing made or changed.
struct NotRegular {
  const char* name;
  std::function<std::filesystem::path(const std::filesystem::path& dir)> prepare;
};

class ReportFileNotRegular : public ::testing::TestWithParam<NotRegular> {};

TEST_P(ReportFileNotRegular, IsRefused) {
  TempDir dir;
  const auto path = GetParam().prepare(dir.Path());
  EXPECT_FALSE(Store(path));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFileNotRegular,
    ::testing::Values(NotRegular{"AFolder",
                                 [](const std::filesystem::path& dir) {
                                   std::filesystem::create_directory(dir / "r.mbr");
                                   return dir / "r.mbr";
                                 }},
                      NotRegular{"TheNullDevice",
                                 [](const std::filesystem::path& dir) { return dir / "NUL"; }},
                      NotRegular{"ADevicePath",
                                 [](const std::filesystem::path&) {
                                   return std::filesystem::path("\\\\.\\NUL");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crash
