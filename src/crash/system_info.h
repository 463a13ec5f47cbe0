#pragma once

#include <string>
#include <vector>

namespace crash {

// Facts about the process and the machine for a report, read from /proc and uname. None of
// them includes command lines, environment variables or the host's name. Not
// async-signal-safe. Unreadable sources give empty lists.

// "<tid> <name>" of every thread of this process.
std::vector<std::string> ListThreads();
// "<tid> <name>" of the calling thread.
std::string CurrentThread();
// The calling thread's id, as CurrentThread and ListThreads show it. Async-signal-safe.
long long CurrentThreadId();
// Paths of the files mapped into this process, each once, in address order.
std::vector<std::string> ListModules();
// "<pid> <name>" of every running process, names only.
std::vector<std::string> ListProcesses();
// "key: value" lines: CPU model, cores, memory, operating system.
std::vector<std::string> DescribeHardware();

}  // namespace crash
