// Splitting report files that hold anything: nothing is lost, nothing crashes.
#include "crash/report_reader.h"

#include <gtest/gtest.h>

#include "crash/report_text.h"
#include "crash_test_support.h"

namespace crash {
namespace {

// Concatenates the chunk texts; the malformed cases require this to give the input back byte for
// byte.
std::string Join(const std::vector<ReportChunk>& chunks) {
  std::string joined;
  for (const ReportChunk& chunk : chunks) joined += chunk.text;
  return joined;
}

const std::string kHeader(kReportHeader);
// One rendered report closed by an empty line, as the tests append it.
const std::string kGood = RenderReport(crash_test::SampleReport("EGood")) + "\r\n\r\n";

// One input for SplitReports with, chunk by chunk and in order, whether it was taken for a report
// and the count read from it.
struct Malformed {
  const char* name;
  std::string content;
  std::vector<bool> is_report;  // per chunk
  std::vector<int> counts;      // per chunk
};

class ReportReaderMalformed : public ::testing::TestWithParam<Malformed> {};

// SplitReports must drop and add no byte, so the joined texts equal the input; the flags and
// counts are then compared chunk by chunk.
TEST_P(ReportReaderMalformed, KeepsEveryByteAndFindsTheReports) {
  const auto chunks = SplitReports(GetParam().content);
  EXPECT_EQ(Join(chunks), GetParam().content);
  std::vector<bool> is_report;
  std::vector<int> counts;
  for (const ReportChunk& chunk : chunks) {
    is_report.push_back(chunk.is_report);
    counts.push_back(chunk.count);
  }
  EXPECT_EQ(is_report, GetParam().is_report);
  EXPECT_EQ(counts, GetParam().counts);
}

// Traced from the cases: a report starts only at a line that is exactly the header, so any text
// before it becomes one non-report chunk with count 1; a cut-off report still counts as a report,
// and a header alone at the end starts one. The count comes only from a count line in the field
// block before the first empty line, with or without spaces before the colon; a value that is not
// a positive number that fits gives 1. Lone line feeds end lines as CR LF does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportReaderMalformed,
    ::testing::Values(
        Malformed{"Empty", "", {}, {}},
        Malformed{"ForeignTextOnly", "hello\r\nworld", {false}, {1}},
        Malformed{"ForeignTextBeforeAReport", "junk\n" + kGood, {false, true}, {1, 1}},
        Malformed{"HeaderInsideALineIsNoReport", "x" + kHeader + "\r\n", {false}, {1}},
        Malformed{"HeaderWithTrailingTextIsNoReport", kHeader + "!\r\n", {false}, {1}},
        Malformed{"TruncatedReportThenAWholeOne",
                  kGood.substr(0, 120) + "\r\n" + kGood,
                  {true, true},
                  {1, 1}},
        Malformed{"HeaderOnlyAtTheEnd", kGood + kHeader, {true, true}, {1, 1}},
        Malformed{"InvalidUtf8AndNulBytes",
                  std::string("\xff\xfe\0\x80", 4) + "\n" + kGood,
                  {false, true},
                  {1, 1}},
        Malformed{"CountNotANumber", kHeader + "\r\ncount : two\r\n", {true}, {1}},
        Malformed{"CountZeroOrNegative",
                  kHeader + "\r\ncount : 0\r\n" + kHeader + "\r\ncount : -4\r\n",
                  {true, true},
                  {1, 1}},
        Malformed{"CountTooLarge", kHeader + "\r\ncount : 99999999999999999999\r\n", {true}, {1}},
        Malformed{"CountFound", kHeader + "\r\ncount : 7\r\n", {true}, {7}},
        Malformed{
            "CountAfterTheFieldBlockIsIgnored", kHeader + "\r\n\r\ncount : 7\r\n", {true}, {1}},
        Malformed{
            "LoneLineFeeds", kHeader + "\ncount: 3\n\n" + kHeader + "\n", {true, true}, {3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Count and crash id are read back from RenderReport's output; the id must equal CrashIdText of
// the same data.
TEST(ReportReader, ReadsTheFieldsOfAWrittenReport) {
  crash::ReportData data = crash_test::SampleReport("EDirectShowException");
  data.count = 12;
  const std::string text = RenderReport(data) + "\r\n\r\n";
  const auto chunks = SplitReports(text);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].count, 12);
  EXPECT_EQ(chunks[0].crash_id, CrashIdText(data));
}

// The context lines are set after the id is taken and one of them looks like a count line, yet the
// count stays 12 and the id is unchanged: context lines are neither read as fields nor part of the
// id.
TEST(ReportReader, ReadsTheFieldsOfAReportWithLinesAboutTheException) {
  crash::ReportData data = crash_test::SampleReport("EDirectShowException");
  data.count = 12;
  const std::string id = CrashIdText(data);
  data.exception_context = {{"media file", "/opt/x/Movie/b.avi"}, {"note", "count : 99"}};
  const auto chunks = SplitReports(RenderReport(data) + "\r\n\r\n");
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].count, 12);
  EXPECT_EQ(chunks[0].crash_id, id) << "the lines are no part of the crash";
}

// Each context line is padded to the column of the fixed fields and placed right after the
// exception message, before the module line; CR and LF in a key or a value are written as \x0d and
// \x0a, so neither can start a new line.
TEST(ReportText, LinesAboutTheExceptionFollowItsMessageAlignedAsItsNeighbours) {
  crash::ReportData data =
      crash_test::SampleReport("EDirectShowException", "Cannot play ($80040265).");
  data.exception_context = {{"media file", "/opt/x/Movie/b.avi"}, {"take\n", "2\r\nforged"}};
  EXPECT_NE(RenderReport(data).find("\r\nexception message : Cannot play ($80040265).\r\n"
                                    "media file        : /opt/x/Movie/b.avi\r\n"
                                    "take\\x0a          : 2\\x0d\\x0aforged\r\n"
                                    "module            : QuorvelPlayer\r\n"),
            std::string::npos);
}

// A message holding CR LF, the header and a lead byte 0xc3 followed by "(" renders as one report
// with count 1: the line breaks and the stray byte are escaped, so the header stays inside a line
// and is not split out.
TEST(ReportText, AMessageCannotForgeAReportOrBreakUtf8) {
  crash::ReportData data = crash_test::SampleReport("EDirectShowException");
  data.exception_message = "line\r\n" + kHeader + "\r\ncount : 99\xc3(";
  const auto chunks = SplitReports(RenderReport(data));
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].count, 1);
  EXPECT_NE(chunks[0].text.find("line\\x0d\\x0a=== crash report ===\\x0d\\x0acount : 99\\xc3("),
            std::string_view::npos);
}

}  // namespace
}  // namespace crash
