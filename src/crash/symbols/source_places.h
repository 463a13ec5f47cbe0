#pragma once

#include <string>
#include <vector>

#include "crash/stack_frame.h"
#include "crash/symbols/line_table.h"

namespace crash {

// Resolves the frames of the program's own module (`module`, as StackFrame names it) with its
// line table: each gets its function (static ones too, which the module's exported symbols
// do not name) and its file:line, and the code inlined at its address becomes frames of their
// own, marked inlined, before it. Other frames stay as they are. A return address is looked up
// at the call before it; the first frame's address is the instruction itself when
// `first_is_exact` (a fault, or where a running thread was interrupted).
std::vector<StackFrame> AddSourcePlaces(const std::vector<StackFrame>& frames,
                                        const LineTable& table, const std::string& module,
                                        bool first_is_exact);

}  // namespace crash
