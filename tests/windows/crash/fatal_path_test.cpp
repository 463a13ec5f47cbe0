// Faults the program cannot continue from, in a child program: a report is stored and the
// process ends with exit code 1.
#include <gtest/gtest.h>

#include "child_process.h"
#include "crash/report_reader.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::TempDir;

struct Fault {
  const char* mode;
  const char* exception_class;
  const char* sender;
  // A function the crash stack names (from the program's exports); empty: none expected,
  // as in a minimal report, which has raw addresses only.
  const char* function;
};

class FatalPath : public ::testing::TestWithParam<Fault> {};

// Files in `folder` whose name ends in `suffix`.
std::vector<std::filesystem::path> FilesEndingIn(const std::filesystem::path& folder,
                                                 const std::string& suffix) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(suffix)) files.push_back(entry.path());
  }
  return files;
}

TEST_P(FatalPath, StoresOneReportAndEndsWithExitCode1) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("crash_win32_fault_child", dir.Path() / "bin");
  const auto result = crash_test::RunProgram(program, {GetParam().mode});
  ASSERT_TRUE(result) << "the child ended within its bound";
  EXPECT_EQ(result->exit_code, 1u);
  const auto reports = FilesEndingIn(dir.Path() / "bin", "bugreport.mbr");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(FilesEndingIn(dir.Path() / "bin", ".fatal").empty());
  const std::string content = crash_test::ReadFile(reports[0]);
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 1u) << content;
  EXPECT_TRUE(chunks[0].is_report);
  EXPECT_NE(content.find(std::string("\r\nsender            : ") + GetParam().sender + "\r\n"),
            std::string::npos)
      << content;
  EXPECT_NE(
      content.find(std::string("\r\nexception class   : ") + GetParam().exception_class + "\r\n"),
      std::string::npos)
      << content;
  const auto stack = content.find("\r\ncrash stack:\r\n  ");
  ASSERT_NE(stack, std::string::npos) << "the stack has at least one frame\n" << content;
  if (*GetParam().function) {
    EXPECT_NE(content.find(GetParam().function, stack), std::string::npos) << content;
    EXPECT_NE(content.find("\r\nmodules:\r\n  "), std::string::npos) << content;
  }
  // The full report and the minimal one both give the registers at the fault.
  if (std::string(GetParam().sender) == "fatal exception") {
    EXPECT_NE(content.find("\r\nregisters:\r\n  rax    "), std::string::npos) << content;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FatalPath,
    ::testing::Values(
        Fault{"access-violation", "EXCEPTION_ACCESS_VIOLATION", "fatal exception",
              " WriteThroughNull()+0x"},
        Fault{"stack-overflow", "EXCEPTION_STACK_OVERFLOW", "fatal exception",
              " RecurseForever(int)+0x"},
        Fault{"thread-overflow", "EXCEPTION_STACK_OVERFLOW", "fatal exception",
              " RecurseForever(int)+0x"},
        Fault{"thread-throw", "EDirectShowException", "std::terminate", " FailInWorker()+0x"},
        Fault{"terminate", "std::terminate", "std::terminate", " TerminateNow()+0x"},
        Fault{"abort", "SIGABRT", "fatal exception", " AbortNow()+0x"},
        // The full report never comes: the faulting thread stores its minimal one itself.
        Fault{"stuck", "EXCEPTION_ACCESS_VIOLATION", "fatal exception", ""}),
    [](const auto& info) {
      std::string name = info.param.mode;
      std::erase(name, '-');
      return name;
    });

// Code outside the program may fault on purpose and handle the fault itself (a system function
// probing memory, a decoder guarding its input): that is no fault of the program's.
TEST(FatalPathForeignFault, AFaultThatItsOwnCodeHandlesEndsNothingAndStoresNoReport) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("crash_win32_fault_child", dir.Path() / "bin");
  const auto result = crash_test::RunProgram(program, {"handled-by-the-system"});
  ASSERT_TRUE(result) << "the child ended within its bound";
  EXPECT_EQ(result->exit_code, 0u);
  EXPECT_TRUE(FilesEndingIn(dir.Path() / "bin", "bugreport.mbr").empty());
  EXPECT_TRUE(FilesEndingIn(dir.Path() / "bin", ".fatal").empty());
}

}  // namespace
}  // namespace crash
