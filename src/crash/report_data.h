#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "crash/stack_frame.h"

namespace crash {

// Everything a report says, gathered before it is written as text. Plain data.
struct ReportData {
  std::tm time{};       // local date and time of the report
  std::string program;  // full path of the program file
  std::string file_version;
  std::string product_version;
  std::string sender;           // who handed the exception in
  std::string exception_class;  // demangled C++ type, or the signal's name
  std::string exception_message;
  std::string thread;                   // the failing thread: "<tid> <name>"
  std::vector<StackFrame> crash_stack;  // the failing thread's stack, innermost first
  std::vector<std::string> threads;     // "<tid> <name>" of every thread of the process
  std::vector<std::string> modules;     // unique paths of the mapped files
  std::vector<std::string> processes;   // "<pid> <name>" of the running processes
  std::vector<std::string> hardware;    // "key: value" lines about CPU, memory and system
  int count = 1;                        // how many times this crash occurred
};

}  // namespace crash
