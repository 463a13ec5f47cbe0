// Where a report file name leads.
#include "crash/report_path.h"

#include <gtest/gtest.h>

namespace crash {
namespace {

struct Resolution {
  const char* folder;
  const char* name;
  const char* path;
};

class ReportPathResolution : public ::testing::TestWithParam<Resolution> {};

TEST_P(ReportPathResolution, ResolvesAgainstTheProgramsFolder) {
  EXPECT_EQ(ResolveReportPath(GetParam().folder, GetParam().name), GetParam().path);
}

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

TEST(ReportPath, ABufferTooSmallGivesNoPath) {
  char out[16];
  EXPECT_EQ(ResolveReportPath("/show/bin", "../Errors/x.mbr", out, sizeof out), 0u);
  EXPECT_EQ(ResolveReportPath("/show/bin", "x.mbr", out, sizeof out), 15u);
  EXPECT_STREQ(out, "/show/bin/x.mbr");
}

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

}  // namespace
}  // namespace crash
