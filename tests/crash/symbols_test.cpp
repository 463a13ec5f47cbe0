// The program's line table and the disassembler, on small tables and on this test's own code.
#include <gtest/gtest.h>

#include "crash/report_text.h"
#include "crash/symbols/disassembly.h"
#include "crash/symbols/line_table.h"
#include "crash/symbols/source_places.h"
#include "crash_test_support.h"

namespace crash {
namespace {

// DoPlay() at 0x100..0x200 holds ShowNext() inlined at 0x140..0x180 (called from line 20),
// which holds std code inlined at 0x150..0x160 (called from line 31).
constexpr const char* kTable =
    "quorvel line table 1\n"
    "F src/player/play_main.cpp\n"
    "F /usr/include/c++/12/bits/stl_vector.h\n"
    "N player::DoPlay()\n"
    "N player::ShowNext()\n"
    "N std::vector<int>::size() const\n"
    "S 100 200 0\n"
    "I 140 180 0 0 20 1\n"
    "I 150 160 1 0 31 2\n"
    "L 100 0 10\n"
    "L 40 0 30\n"
    "L 10 1 900\n"
    "L 10 0 32\n"
    "L 40 0 21\n"
    "L 40 0 0\n";

TEST(LineTable, GivesTheInlinedFunctionsInnermostFirstWithTheLinesOfTheirCalls) {
  const auto table = LineTable::Parse(kTable);
  ASSERT_TRUE(table);
  using P = SourcePlace;
  const std::string file = "src/player/play_main.cpp";
  const std::string header = "/usr/include/c++/12/bits/stl_vector.h";
  EXPECT_EQ(table->Lookup(0x108), (std::vector<P>{{"player::DoPlay()", file, 10}}));
  EXPECT_EQ(table->Lookup(0x144),
            (std::vector<P>{{"player::ShowNext()", file, 30}, {"player::DoPlay()", file, 20}}));
  EXPECT_EQ(table->Lookup(0x150), (std::vector<P>{{"std::vector<int>::size() const", header, 900},
                                                  {"player::ShowNext()", file, 31},
                                                  {"player::DoPlay()", file, 20}}));
  EXPECT_EQ(table->Lookup(0x1a0), (std::vector<P>{{"player::DoPlay()", file, 21}}));
  // A function range ends before its second number, so 0x200 lies outside 0x100..0x200.
  EXPECT_TRUE(table->Lookup(0x200).empty()) << "past the function's end";
  // 0x50 lies below every S range.
  EXPECT_TRUE(table->Lookup(0x50).empty());
  // FunctionStart gives the start of the outermost function, not of the inlined ranges at 0x140 or
  // 0x150 that also hold 0x155.
  EXPECT_EQ(table->FunctionStart(0x155), 0x100u);
}

TEST(LineTable, RefusesWhatIsNoTable) {
  for (const char* text : {"", "quorvel line table 2\n", "quorvel line table 1\nS 1 2\n",
                           "quorvel line table 1\nI 1 2 0 0 1 0\n", "quorvel line table 1\nX\n",
                           "\x7f"
                           "ELF"}) {
    EXPECT_FALSE(LineTable::Parse(text)) << text;
  }
  // A file that cannot be opened gives no table either.
  EXPECT_FALSE(LineTable::Load("/nonexistent/QuorvelPlayer.lines"));
}

TEST(SourcePlaces, FramesOfOwnCodeGetLinesAndOwnInlinedCodeFramesOfItsOwn) {
  const auto table = LineTable::Parse(kTable);
  ASSERT_TRUE(table);
  const std::vector<StackFrame> frames = {
      {0x5000150, "QuorvelPlayer", 0x150, "", 0, "", false},  // a fault inside std code
      {0x5000109, "QuorvelPlayer", 0x109, "", 0, "", false},  // a return address
      {0x7000000, "libc.so.6", 0x1234, "poll", 0x4f, "", false}};
  // Only frames of the named module are looked up; the libc frame passes through with its own name
  // and no source.
  const auto resolved = AddSourcePlaces(frames, *table, "QuorvelPlayer", true);
  // The fault at 0x150 yields three places, but the std one is not kept as a frame. ShowNext
  // becomes an inlined frame at its line that calls into the library, followed by DoPlay. With the
  // return address and the libc frame, that makes four frames.
  ASSERT_EQ(resolved.size(), 4u);
  EXPECT_TRUE(resolved[0].inlined);
  EXPECT_EQ(resolved[0].function, "player::ShowNext()");
  EXPECT_EQ(resolved[0].source, "src/player/play_main.cpp:31") << "the call into the library";
  EXPECT_FALSE(resolved[1].inlined);
  EXPECT_EQ(resolved[1].function, "player::DoPlay()");
  // This is 0x150 minus the function start 0x100.
  EXPECT_EQ(resolved[1].function_offset, 0x50u);
  EXPECT_EQ(resolved[1].source, "src/player/play_main.cpp:20");
  EXPECT_EQ(resolved[2].source, "src/player/play_main.cpp:10");
  EXPECT_EQ(resolved[3].function, "poll");
  EXPECT_TRUE(resolved[3].source.empty());
}

// noinline gives AddOne an address of its own to disassemble, and the volatile store and load keep
// its body from folding away.
[[gnu::noinline]] int AddOne(int value) {
  volatile int result = value + 1;
  return result;
}

TEST(Disassembly, MarksTheInstructionThatHoldsTheCrashAddress) {
  const auto start = reinterpret_cast<std::uintptr_t>(&AddOne);
  // start + 1 may fall inside the first instruction or begin the second. Either way exactly one
  // line is marked and its address is at most start + 1, while the listing begins at start and has
  // at most 5 lines.
  const auto lines = DisassembleAround(start + 1, start, 5);
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), 5u);
  EXPECT_EQ(lines.front().address, start);
  int marked = 0;
  for (const auto& line : lines) {
    EXPECT_FALSE(line.text.empty());
    if (line.crash) {
      ++marked;
      EXPECT_LE(line.address, start + 1);
    }
  }
  EXPECT_EQ(marked, 1);
}

TEST(Disassembly, AnUnreadableAddressSaysSo) {
  // Nothing can be read at addresses 0 and 0x10, yet the answer is still one marked line at the
  // address asked for.
  for (std::uintptr_t address : {std::uintptr_t{0}, std::uintptr_t{0x10}}) {
    const auto lines = DisassembleAround(address, 0, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].crash);
    EXPECT_EQ(lines[0].address, address);
    EXPECT_NE(lines[0].text.find("no instruction readable"), std::string::npos);
  }
}

// Repeats are folded by the crash stack alone: what else a report shows of the moment
// (registers, stack words, other threads, inlined frames of the same addresses) differs.
TEST(CrashId, ComparesTheCrashStackOnly) {
  ReportData first = crash_test::SampleReport("EDirectShowException");
  ReportData second = first;
  second.fault.registers.valid = true;
  second.fault.registers.values[kRip] = 0x1234;
  second.fault.stack.count = 1;
  second.disassembly = {{0x1234, "mov dword ptr [rax], 1", true}};
  second.threads.push_back({"102 QXcbEventQueue", {first.crash_stack[1]}, ""});
  StackFrame inlined = first.crash_stack[0];
  inlined.inlined = true;
  inlined.function = "player::ShowNext()";
  // An inlined frame at the same addresses goes first, so equal ids show that CrashId passes over
  // inlined frames.
  second.crash_stack.insert(second.crash_stack.begin(), inlined);
  EXPECT_EQ(CrashId(first), CrashId(second));
  ReportData other = first;
  // Moving the top frame by four bytes changes the id.
  other.crash_stack[0].module_offset += 4;
  EXPECT_NE(CrashId(first), CrashId(other));
}

}  // namespace
}  // namespace crash
