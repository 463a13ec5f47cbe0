// What a report of a real fault tells an engineer, read from the report of a child program
// that fails on a worker thread while its main thread waits for it: every thread with its
// stack, the registers, the stack words, the instructions at the crash and the source line.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>

#include "child_program.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::TempDir;

// The child program of each platform, which fails in the same ways, and the function and source
// file where its thread fault happens.
#ifdef _WIN32
constexpr const char* kHelper = "crash_win32_fault_child";
constexpr const char* kHelperSource = "tests/windows/crash/fault_child.cpp";
constexpr const char* kFaultFunction = "WriteThroughNull()";
#else
constexpr const char* kHelper = "quorvel_fault_helper";
constexpr const char* kHelperSource = "tests/crash/fault_helper.cpp";
constexpr const char* kFaultFunction = "DereferenceNull()";
#endif

[[maybe_unused]] const std::string& OutputOf(const crash_test::ChildResult& result) {
  return result.output;
}

[[maybe_unused]] std::string OutputOf(const std::optional<crash_test::ChildResult>& result) {
  return result ? result->output : std::string();
}

// The lines of the report section `title` ("registers:"), without their two-space indent.
std::vector<std::string> Section(const std::string& report, const std::string& title) {
  std::vector<std::string> lines;
  const auto start = report.find("\r\n" + title + "\r\n");
  if (start == std::string::npos) return lines;
  std::istringstream in(report.substr(start + title.size() + 4));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 2 || line.compare(0, 2, "  ") != 0) break;
    lines.push_back(line.substr(2));
  }
  return lines;
}

std::uint64_t Hex(const std::string& text) {
  return std::stoull(text, nullptr, 16);
}

// The value of register `name` in the registers section.
std::optional<std::uint64_t> Register(const std::vector<std::string>& registers,
                                      const std::string& name) {
  const std::regex pattern("(^| )" + name + " +([0-9a-f]{16})");
  std::smatch match;
  for (const std::string& line : registers) {
    if (std::regex_search(line, match, pattern)) return Hex(match[2]);
  }
  return std::nullopt;
}

// Each thread's line, and the frames listed under it.
std::vector<std::pair<std::string, std::string>> Threads(const std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, std::string>> threads;
  for (const std::string& line : lines) {
    if (!line.starts_with("  "))
      threads.emplace_back(line, "");
    else if (!threads.empty())
      threads.back().second += line + "\n";
  }
  return threads;
}

struct FaultCase {
  friend void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.mode; }
  const char* mode;
  const char* function;    // the failing function, on the crash stack with its source line
  const char* mnemonic;    // the marked instruction's
  bool at_return_address;  // an exception: the registers are at the call that raised it
};

class FaultReport : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    const auto program = crash_test::CopyProgram(kHelper, dir_.Path() / "bin");
    output_ = OutputOf(crash_test::RunProgram(program, {GetParam().mode}));
    const auto files = crash_test::FilesIn(dir_.Path() / "bin", ".mbr");
    ASSERT_EQ(files.size(), 1u);
    report_ = crash_test::ReadFile(files[0]);
  }

  static std::string Function() {
    return GetParam().function ? GetParam().function : kFaultFunction;
  }

  TempDir dir_;
  std::string output_;
  std::string report_;
};

TEST_P(FaultReport, NamesEveryThreadWithItsOwnStack) {
  const auto threads = Threads(Section(report_, "threads:"));
  ASSERT_GE(threads.size(), 3u) << report_;
  int failed = 0, waiting = 0, reporter = 0;
  for (const auto& [thread, frames] : threads) {
    EXPECT_TRUE(std::regex_search(thread, std::regex("^[0-9]+( |$)"))) << thread;
    if (thread.find("FaultWorker (failed") != std::string::npos) ++failed;
    // The main thread waits for the worker: its own stack, with the source line of the wait.
    if (frames.find(std::string("FailOnWorker(")) != std::string::npos &&
        frames.find(std::string("(") + kHelperSource + ":") != std::string::npos)
      ++waiting;
    if (thread.find("CrashReporter") != std::string::npos &&
        frames.find("crash::Reporter::") != std::string::npos)
      ++reporter;
  }
  EXPECT_EQ(failed, 1) << report_;
  EXPECT_EQ(waiting, 1) << report_;
  EXPECT_EQ(reporter, 1) << report_;
}

TEST_P(FaultReport, GivesTheRegistersAtTheFaultAndTheStackAboveIt) {
  const auto registers = Section(report_, "registers:");
  const auto stack = Section(report_, "crash stack:");
  ASSERT_FALSE(registers.empty());
  ASSERT_FALSE(stack.empty());
  EXPECT_EQ(Register(registers, "rip"), Hex(stack[0].substr(0, 16)))
      << "the crash stack starts where it failed";
  EXPECT_NE(stack[0].find(Function()), std::string::npos) << stack[0];
  for (const char* name : {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "r8", "r15"}) {
    EXPECT_TRUE(Register(registers, name)) << name;
  }
  const auto rsp = Register(registers, "rsp");
  ASSERT_TRUE(rsp);
  EXPECT_NE(Register(registers, "eflags").value_or(0), 0u) << "bit 1 of the flags is always set";
  const auto dump = Section(report_, "stack dump:");
  ASSERT_GE(dump.size(), 8u);
  EXPECT_EQ(Hex(dump[0].substr(0, 16)), *rsp);
  EXPECT_EQ(Hex(dump[1].substr(0, 16)), *rsp + 32);
}

TEST_P(FaultReport, DisassemblesAroundTheCrashWithTheFaultingInstructionMarked) {
  const std::uint64_t rip = Register(Section(report_, "registers:"), "rip").value_or(0);
  const auto code = Section(report_, "disassembly:");
  ASSERT_GE(code.size(), 3u);
  EXPECT_LE(code.size(), 5u);
  int marked = 0;
  for (const std::string& line : code) {
    if (!line.starts_with("=> ")) continue;
    ++marked;
    const std::uint64_t address = Hex(line.substr(3, 16));
    if (GetParam().at_return_address) {
      EXPECT_LT(address, rip);
      EXPECT_GE(address + 15, rip);
    } else {
      EXPECT_EQ(address, rip);
    }
    EXPECT_NE(line.find(std::string("  ") + GetParam().mnemonic + " "), std::string::npos) << line;
  }
  EXPECT_EQ(marked, 1);
}

TEST_P(FaultReport, GivesTheSourceLineOfTheFailingFunction) {
  std::smatch match;
  ASSERT_TRUE(std::regex_search(output_, match, std::regex("fault line (\\d+)")));
  const std::string place = std::string("(") + kHelperSource + ":" + match[1].str() + ")";
  const auto stack = Section(report_, "crash stack:");
  ASSERT_FALSE(stack.empty());
  EXPECT_NE(stack[0].find(Function()), std::string::npos);
  EXPECT_NE(stack[0].find(place), std::string::npos) << stack[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultReport,
                         ::testing::Values(FaultCase{"thread-fault", nullptr, "mov", false},
                                           FaultCase{"thread-throw", "FailInWorker()", "call",
                                                     true}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           std::erase(name, '-');
                           return name;
                         });

// A fault in code inlined into a static function: both are named from the line table, the
// inlined one as a frame of its own with the faulting line, the static one with the line of
// the call, at the same address.
TEST(FaultReportOfInlinedCode, NamesTheInlinedAndTheStaticFunctionWithTheirLines) {
  TempDir dir;
  const auto program = crash_test::CopyProgram(kHelper, dir.Path() / "bin");
  const std::string output = OutputOf(crash_test::RunProgram(program, {"inlined-fault"}));
  const auto files = crash_test::FilesIn(dir.Path() / "bin", ".mbr");
  ASSERT_EQ(files.size(), 1u);
  const auto stack = Section(crash_test::ReadFile(files[0]), "crash stack:");
  ASSERT_GE(stack.size(), 2u);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(output, match, std::regex("fault line (\\d+)")));
  const std::string source = std::string("(") + kHelperSource + ":";
  EXPECT_TRUE(stack[0].starts_with("  inlined StoreThroughNull(")) << stack[0];
  EXPECT_TRUE(stack[0].ends_with(source + match[1].str() + ")")) << stack[0];
  // Functions of internal linkage carry no mangled name to demangle: the plain name.
  EXPECT_TRUE(std::regex_search(stack[1], std::regex(" FaultInStaticFunction(\\(\\))?\\+0x")))
      << stack[1];
  EXPECT_NE(stack[1].find(source), std::string::npos) << stack[1];
  EXPECT_EQ(stack[1].find(source + match[1].str() + ")"), std::string::npos)
      << "the static function's line is the call's: " << stack[1];
}

// A line table of another build would give wrong names and lines: it is not used, and the
// frames keep the names the program's own symbols give.
TEST(FaultReportOfAnotherBuildsTable, HasNoSourceLines) {
  TempDir dir;
  const auto program = crash_test::CopyProgram(kHelper, dir.Path() / "bin");
  const auto lines = std::filesystem::path(program.string() + ".lines");
  std::string text = crash_test::ReadFile(lines);
  const auto id = text.find("\nB ");
  ASSERT_NE(id, std::string::npos);
  text.replace(id + 3, 4, "0000");
  crash_test::WriteFile(lines, text);
  crash_test::RunProgram(program, {"thread-fault"});
  const auto files = crash_test::FilesIn(dir.Path() / "bin", ".mbr");
  ASSERT_EQ(files.size(), 1u);
  const auto stack = Section(crash_test::ReadFile(files[0]), "crash stack:");
  ASSERT_FALSE(stack.empty());
  EXPECT_NE(stack[0].find(kFaultFunction), std::string::npos) << stack[0];
  EXPECT_EQ(stack[0].find(kHelperSource), std::string::npos) << stack[0];
}

}  // namespace
}  // namespace crash
