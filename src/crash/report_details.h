#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "crash/cpu_state.h"
#include "crash/report_data.h"
#include "crash/stack_frame.h"
#include "crash/symbols/line_table.h"

namespace crash {

// The parts of a report that need the program's symbols and a look at the live process: stacks
// resolved to functions and source lines, the instructions at the crash, every thread's stack.
// Heavy work: never from a fault handler. The line table beside the program file is read at
// the first use and kept. Any thread; calls may overlap.
class ReportDetails {
 public:
  explicit ReportDetails(std::string program_file);

  // `stack` with modules, functions and, for the program's own code, source lines.
  std::vector<StackFrame> Resolve(const StackAddresses& stack, bool first_is_exact);

  // Up to `limit` instructions around where `context` failed; none when its registers are
  // unknown.
  std::vector<DisassemblyLine> Disassemble(const FaultContext& context,
                                           const std::vector<StackFrame>& crash_stack, int limit);

  // Every thread with its resolved stack; `failing` refers to the crash stack.
  std::vector<ThreadReport> Threads(long long failing, std::chrono::milliseconds bound);

 private:
  const LineTable* Lines();

  std::string program_file_;
  std::string module_;  // the program file's name, as stack frames name modules
  std::once_flag loaded_;
  std::optional<LineTable> lines_;
};

}  // namespace crash
