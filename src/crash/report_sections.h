#pragma once

#include <string>
#include <vector>

#include "crash/report_data.h"

// The lines of a report's sections, each written two-space indented under its title.
namespace crash {

// "00005580c2a41f3c QuorvelPlayer+0x1af3c DoPlay()+0x4c (src/player/play_main.cpp:87)";
// an inlined frame has no address of its own: "  inlined DoPlay() (src/...:87)".
std::string FrameText(const StackFrame& frame);

// Four registers a line: "rax 0000000000000000  rbx ...".
std::vector<std::string> RegisterLines(const CpuState& registers);

// Four words a line from the stack pointer upward, each line led by its address.
std::vector<std::string> StackDumpLines(const StackDump& dump);

// One instruction a line, the crash instruction marked with "=>".
std::vector<std::string> DisassemblyLines(const std::vector<DisassemblyLine>& lines);

// Every thread, its stack's frames indented below it.
std::vector<std::string> ThreadLines(const std::vector<ThreadReport>& threads);

}  // namespace crash
