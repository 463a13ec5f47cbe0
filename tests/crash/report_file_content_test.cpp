// Storing reports in real files: append, fold, trim, the folders made on the way.
#include "crash/report_file.h"

#include <gtest/gtest.h>

#include "crash/report_reader.h"
#include "crash/report_text.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::ReadFile;
using crash_test::SampleReport;
using crash_test::Store;
using crash_test::TempDir;
using crash_test::WriteFile;
using namespace std::chrono_literals;

// The count fields of the reports in a file, in file order, with their classes.
std::vector<std::pair<std::string, int>> ClassesAndCounts(const std::string& content) {
  std::vector<std::pair<std::string, int>> result;
  for (const ReportChunk& chunk : SplitReports(content)) {
    // The label "exception class   : " is 20 characters long, so the class is the text from just
    // after it up to the line break that ends that line.
    const auto at = chunk.text.find("exception class   : ");
    const auto end = chunk.text.find("\r\n", at);
    result.emplace_back(std::string(chunk.text.substr(at + 20, end - at - 20)), chunk.count);
  }
  return result;
}

TEST(ReportFile, FirstReportIsTheWholeFileEndingInTwoLineBreaks) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  const std::string content = ReadFile(file);
  // The first report in a new file is written exactly as rendered, with only the blank-line
  // separator after it and nothing before it.
  EXPECT_EQ(content, RenderReport(SampleReport("EDirectShowException")) + "\r\n\r\n");
  EXPECT_NE(content.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
}

TEST(ReportFile, RepeatsOfOneCrashFoldIntoOneCountedReportAndOthersAreAppended) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  ASSERT_TRUE(Store(file, SampleReport("EOutOfResources")));
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException", "another text, same crash")));
  using Entries = std::vector<std::pair<std::string, int>>;
  // The third store differs only in its text, yet it folds into the first report, and the folded
  // report now follows EOutOfResources: a fold moves the counted report to the file's end.
  EXPECT_EQ(ClassesAndCounts(ReadFile(file)),
            (Entries{{"EOutOfResources", 1}, {"EDirectShowException", 2}}));
  // A fourth repeat raises the same report's count to 3 and leaves the order as it was.
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  EXPECT_EQ(ClassesAndCounts(ReadFile(file)),
            (Entries{{"EOutOfResources", 1}, {"EDirectShowException", 3}}));
}

TEST(ReportFile, ADifferentStackIsADifferentCrash) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  ReportData other = SampleReport("EDirectShowException");
  // Moving the top frame by 4 bytes within its module is enough to give a second report rather
  // than a fold.
  other.crash_stack[0].module_offset += 4;
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  ASSERT_TRUE(Store(file, other));
  EXPECT_EQ(SplitReports(ReadFile(file)).size(), 2u);
}

// Old reports of distinct crashes, together exactly `size` bytes.
std::string ReportsOfSize(std::size_t size) {
  std::string content;
  int n = 0;
  // Filler reports of about 2000 characters are added while more than 6000 bytes remain, which
  // leaves room for the closing report.
  while (content.size() + 6000 < size) {
    content += RenderReport(SampleReport("E" + std::to_string(n++), std::string(2000, 'x')));
    content += "\r\n\r\n";
  }
  const std::string last_start = RenderReport(SampleReport("ELast", ""));
  // The last report's filler is its rendering with empty text taken from what remains, less the
  // 4-byte separator, so a request for 100000 lands on exactly 100000 as long as the filler adds
  // just its own length to the rendering.
  content += RenderReport(
      SampleReport("ELast", std::string(size - content.size() - last_start.size() - 4, 'y')));
  content += "\r\n\r\n";
  return content;
}

TEST(ReportFile, AFileOfExactlyTheLimitIsNotCut) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  const std::string old = ReportsOfSize(100000);
  ASSERT_EQ(old.size(), 100000u);
  WriteFile(file, old);
  ASSERT_TRUE(Store(file, SampleReport("ENew")));
  const std::string content = ReadFile(file);
  // At 100000 bytes the file is at the limit, not above it, so the old bytes stay untouched in
  // front of the new report.
  EXPECT_EQ(content.substr(0, old.size()), old);
}

TEST(ReportFile, AFileAboveTheLimitLosesWholeReportsFromItsStartToBelowThreeQuarters) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  const std::string old = ReportsOfSize(100001);
  ASSERT_EQ(old.size(), 100001u);
  WriteFile(file, old);
  ASSERT_TRUE(Store(file, SampleReport("ENew")));
  const std::string content = ReadFile(file);
  const std::string fresh = RenderReport(SampleReport("ENew")) + "\r\n\r\n";
  ASSERT_TRUE(content.ends_with(fresh));
  const std::string kept = content.substr(0, content.size() - fresh.size());
  // The kept part is under 75000 bytes but within 3000 of it, less than one filler report, so
  // trimming stops at the first report boundary that brings the file below three quarters.
  EXPECT_LT(kept.size(), 75000u);
  EXPECT_GE(kept.size() + 3000, 75000u) << "no more than needed is removed";
  EXPECT_TRUE(old.ends_with(kept)) << "what is kept is the old file's end";
  EXPECT_TRUE(kept.starts_with(kReportHeader)) << "cut at a report boundary";
}

TEST(ReportFile, MissingFoldersAreCreated) {
  TempDir dir;
  const auto file = dir.Path() / "Errors" / "deeper" / "r.mbr";
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  EXPECT_EQ(SplitReports(ReadFile(file)).size(), 1u);
}

// Lines about the exception (the clip that failed) are no part of the crash: a report with them
// folds into one stored before they existed, and the newest report's lines are the ones kept.
TEST(ReportFile, ReportsOfOneCrashFoldWhateverTheirLinesAboutTheException) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  for (const char* clip : {"/opt/x/Movie/a.avi", "/opt/x/Movie/b.avi"}) {
    ReportData report = SampleReport("EDirectShowException");
    report.exception_context = {{"media file", clip}};
    ASSERT_TRUE(Store(file, report));
  }
  const std::string content = ReadFile(file);
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].count, 3);
  // Three stores fold into one report with count 3, and only the newest exception lines, those
  // naming b.avi, remain in it.
  EXPECT_NE(content.find("\r\nmedia file        : /opt/x/Movie/b.avi\r\n"), std::string::npos);
  EXPECT_EQ(content.find("a.avi"), std::string::npos);
}

TEST(ReportFile, ForeignTextInTheFileIsKeptAndTheReportFollowsOnItsOwnLine) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  WriteFile(file, "notes of the operator\xff without a line end");
  // The foreign text has no closing line break, so the report must start on a line of its own,
  // leaving that text as a separate chunk that is not a report.
  ASSERT_TRUE(Store(file, SampleReport("EDirectShowException")));
  const std::string content = ReadFile(file);
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_TRUE(chunks[0].text.starts_with("notes of the operator\xff without a line end"));
  EXPECT_TRUE(chunks[1].is_report);
}

}  // namespace
}  // namespace crash
