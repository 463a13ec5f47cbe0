#include "crash/report_details.h"

#include <algorithm>

#include "crash/program_file.h"
#include "crash/stack_trace.h"
#include "crash/symbols/disassembly.h"
#include "crash/symbols/source_places.h"
#include "crash/thread_stacks.h"

namespace crash {
namespace {

// Frames listed for each thread other than the failing one: enough to see what it does. And
// for all of them together: however many threads there are, the report stays well below the
// report file's size limit (100 000 bytes), so that a file keeps several reports.
constexpr std::size_t kMaxThreadFrames = 16;
constexpr std::size_t kMaxFramesOfAllThreads = 320;

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReportDetails::ReportDetails(std::string program_file)
    : program_file_(std::move(program_file)), module_(FileNameOf(program_file_)) {}

// A table made from another build of the program would name the wrong functions and lines.
const LineTable* ReportDetails::Lines() {
  std::call_once(loaded_, [this] {
    lines_ = LineTable::Load(LineTablePath(program_file_));
    if (lines_ && lines_->BuildId() != ProgramBuildId()) lines_.reset();
  });
  return lines_ ? &*lines_ : nullptr;
}

std::vector<StackFrame> ReportDetails::Resolve(const StackAddresses& stack, bool first_is_exact) {
  std::vector<StackFrame> frames = Symbolize(stack);
  const LineTable* lines = Lines();
  return lines ? AddSourcePlaces(frames, *lines, module_, first_is_exact) : frames;
}

std::vector<DisassemblyLine> ReportDetails::Disassemble(const FaultContext& context,
                                                        const std::vector<StackFrame>& crash_stack,
                                                        int limit) {
  if (!context.registers.valid) return {};
  const std::uintptr_t pc = context.registers.values[kRip];
  // After a call the instruction pointer is the return address: the call lies just before.
  const std::uintptr_t crash = context.at_return_address ? pc - 1 : pc;
  std::uintptr_t function_start = 0;
  for (const StackFrame& frame : crash_stack) {
    if (frame.inlined) continue;
    if (frame.address == pc && !frame.function.empty()) function_start = pc - frame.function_offset;
    break;
  }
  return DisassembleAround(crash, function_start, limit);
}

std::vector<ThreadReport> ReportDetails::Threads(long long failing,
                                                 std::chrono::milliseconds bound) {
  std::vector<ThreadReport> threads;
  std::size_t frames_left = kMaxFramesOfAllThreads;
  for (const ThreadStack& taken : CaptureThreadStacks(failing, bound)) {
    ThreadReport thread;
    thread.thread = std::to_string(taken.id) + (taken.name.empty() ? "" : " " + taken.name);
    if (taken.id == failing) {
      thread.note = "failed: its stack is the crash stack";
    } else if (!taken.taken) {
      thread.note = "stack not taken";
    } else if (frames_left == 0) {
      thread.note = "stack left out: the report has listed enough frames";
    } else {
      thread.stack = Resolve(taken.stack, true);
      thread.stack.resize(std::min({thread.stack.size(), kMaxThreadFrames, frames_left}));
      frames_left -= thread.stack.size();
    }
    threads.push_back(std::move(thread));
  }
  return threads;
}

}  // namespace crash
