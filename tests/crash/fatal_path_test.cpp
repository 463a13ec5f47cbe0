// Faults the program cannot continue from, in a real child process: exit code 1 and a report
// on disk with the failing function's name.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <set>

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

using crash_test::FilesIn;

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

class FatalPathReportFails : public ::testing::TestWithParam<const char*> {};

// The full report never comes (its handler hangs), or making it faults: the signal handler's
// minimal report is stored under the report's name all the same.
TEST_P(FatalPathReportFails, TheHandlerWritesAMinimalReportUnderTheSameName) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("quorvel_fault_helper", dir.Path() / "bin");
  const auto result = crash_test::RunProgram(program, {GetParam(), "named"});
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
  EXPECT_TRUE(
      std::regex_search(content, std::regex("\r\nregisters:\r\n  rax    [0-9a-f]{16}  rbx")))
      << content;
  EXPECT_TRUE(
      std::regex_search(content, std::regex("  rip    [0-9a-f]{16}  eflags [0-9a-f]{16}\r\n")))
      << content;
}

INSTANTIATE_TEST_SUITE_P(Cases, FatalPathReportFails,
                         ::testing::Values("segv-stuck", "segv-in-report"), [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

// The default report file's name at `when`: "YYYY-MM-DDbugreport.mbr" in local time.
std::string DefaultReportName(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[32];
  std::strftime(name, sizeof name, "%Y-%m-%dbugreport.mbr", &local);
  return name;
}

// The signal handler writes its minimal report itself; a FIFO where the report file goes
// (whoever feeds it keeps it open) is neither written to nor waited on, and the minimal report
// stays in its ".fatal" file instead of being lost.
TEST(FatalPath, AReportFileThatIsAFifoIsLeftAsItWasAndTheMinimalReportIsKept) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("quorvel_fault_helper", dir.Path() / "bin");
  const std::time_t now = std::time(nullptr);
  std::vector<int> feeders;  // a FIFO for today, and for tomorrow should the run cross midnight
  for (const std::string& name : std::set{DefaultReportName(now), DefaultReportName(now + 60)}) {
    const auto fifo = dir.Path() / "bin" / name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    feeders.push_back(open(fifo.c_str(), O_RDWR | O_NONBLOCK));
  }
  const auto result = crash_test::RunProgram(program, {"segv-stuck"});
  for (int feeder : feeders) {
    char byte;
    EXPECT_EQ(read(feeder, &byte, 1), -1) << "nothing was written into the FIFO";
    close(feeder);
  }
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 1);
  const auto files = FilesIn(dir.Path() / "bin");
  std::vector<std::filesystem::path> kept;
  for (const auto& file : files) {
    if (file.extension() == ".fatal") kept.push_back(file);
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(ReadFile(kept[0]).find("exception class   : SIGSEGV\r\n"), std::string::npos);
  for (const auto& file : files) {
    if (file.extension() == ".mbr") {
      EXPECT_TRUE(std::filesystem::is_fifo(file));
    }
  }
}

}  // namespace
}  // namespace crash
