#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "crash/cpu_state.h"
#include "crash/stack_frame.h"
#include "crash/symbols/disassembly.h"

namespace crash {

// A line of a report about the exception beyond its class and message, such as the file it
// concerns: "media file", "/opt/show/Movie/b.avi".
struct ReportField {
  std::string key;
  std::string value;
  bool operator==(const ReportField&) const = default;
};

// One thread of the process as the report lists it.
struct ThreadReport {
  std::string thread;             // "<tid> <name>"
  std::vector<StackFrame> stack;  // innermost first
  std::string note;               // why there is no stack, when there is none
};

// Everything a report says, gathered before it is written as text. Plain data.
struct ReportData {
  std::tm time{};       // local date and time of the report
  std::string program;  // full path of the program file
  std::string file_version;
  std::string product_version;
  std::string sender;           // who handed the exception in
  std::string exception_class;  // demangled C++ type, or the signal's name
  std::string exception_message;
  // More about the exception, printed after its message; no part of the crash id.
  std::vector<ReportField> exception_context;
  std::string thread;                   // the failing thread: "<tid> <name>"
  std::vector<StackFrame> crash_stack;  // the failing thread's stack, innermost first
  // The failing thread's registers and stack at the fault; registers.valid is false when
  // they are not known.
  FaultContext fault{};
  std::vector<DisassemblyLine> disassembly;  // around the crash address
  std::vector<ThreadReport> threads;         // every thread of the process
  std::vector<std::string> modules;          // unique paths of the mapped files
  std::vector<std::string> processes;        // "<pid> <name>" of the running processes
  std::vector<std::string> hardware;         // "key: value" lines about CPU, memory and system
  int count = 1;                             // how many times this crash occurred
};

}  // namespace crash
