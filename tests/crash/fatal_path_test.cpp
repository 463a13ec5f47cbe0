// Faults the program cannot continue from, in a real child process: exit code 1 and a report
// on disk with the failing function's name.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "child_program.h"
#include "crash/report_reader.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::ReadFile;
using crash_test::TempDir;

struct Fault {
  const char* mode;
  const char* exception_class;
  const char* function;  // on the crash stack
};

class FatalPathFault : public ::testing::TestWithParam<Fault> {};

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != "") files.push_back(entry.path());
  }
  return files;
}

TEST_P(FatalPathFault, EndsWithExitCode1AfterStoringAReportWithTheStack) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("quorvel_fault_helper", dir.Path() / "bin");
  const auto result = crash_test::RunProgram(program, {GetParam().mode});
  ASSERT_TRUE(WIFEXITED(result.status)) << "ended by signal " << WTERMSIG(result.status);
  EXPECT_EQ(WEXITSTATUS(result.status), 1);
  const auto files = FilesIn(dir.Path() / "bin");
  ASSERT_EQ(files.size(), 1u) << "one report file, no leftovers";
  EXPECT_TRUE(files[0].filename().string().ends_with("bugreport.mbr"));
  const std::string content = ReadFile(files[0]);
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_FALSE(chunks[0].crash_id.empty()) << "the full report, not the minimal one";
  EXPECT_NE(content.find(std::string("exception class   : ") + GetParam().exception_class + "\r\n"),
            std::string::npos);
  const auto stack = content.find("crash stack:");
  ASSERT_NE(stack, std::string::npos);
  EXPECT_NE(content.find(GetParam().function, stack), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, FatalPathFault,
                         ::testing::Values(Fault{"segv", "SIGSEGV", "DereferenceNull()"},
                                           Fault{"abort", "SIGABRT", "AbortNow()"},
                                           Fault{"thread-throw", "EDirectShowException",
                                                 "FailInWorker()"},
                                           Fault{"terminate", "std::terminate", "TerminateNow()"}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           std::erase(name, '-');
                           return name;
                         });

TEST(FatalPath, WhileTheHandlerIsRegisteredTheReportGoesToTheErrorsFolder) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("quorvel_fault_helper", dir.Path() / "bin");
  const auto result = crash_test::RunProgram(program, {"segv", "named"});
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 1);
  const auto files = FilesIn(dir.Path() / "Errors");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("_NerroPlayer_E_"));
  EXPECT_NE(ReadFile(files[0]).find("DereferenceNull()"), std::string::npos);
}

TEST(FatalPath, WhenTheFullReportDoesNotComeTheHandlerWritesAMinimalOneUnderTheSameName) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("quorvel_fault_helper", dir.Path() / "bin");
  const auto result = crash_test::RunProgram(program, {"segv-stuck", "named"});
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 1);
  const auto files = FilesIn(dir.Path() / "Errors");
  ASSERT_EQ(files.size(), 1u) << "the report, and no leftover of the signal handler";
  EXPECT_TRUE(files[0].filename().string().starts_with("_NerroPlayer_E_"));
  const std::string content = ReadFile(files[0]);
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_TRUE(chunks[0].is_report);
  EXPECT_TRUE(chunks[0].text.ends_with("\r\n\r\n"));
  EXPECT_NE(content.find("exception class   : SIGSEGV\r\n"), std::string::npos);
  EXPECT_NE(content.find("crash stack:\r\n  0000"), std::string::npos) << "raw addresses";
}

}  // namespace
}  // namespace crash
