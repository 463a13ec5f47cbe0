#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "crash/cpu_state.h"
#include "crash/stack_frame.h"

namespace crash {

// A fault the program cannot continue from, as far as it was recorded.
struct FatalEvent {
  std::string sender;           // "fatal signal" (Linux), "fatal exception" (Windows) or
                                // "std::terminate"
  std::string exception_class;  // "SIGSEGV", "EXCEPTION_ACCESS_VIOLATION", ..., or the C++
                                // type of an escaped exception
  std::string message;
  std::string thread;  // "<tid> <name>" of the failing thread
  long long thread_id = 0;
  StackAddresses stack;  // the failing thread's stack, innermost first
  // Its registers and stack words at the fault; registers.valid is false when unknown.
  FaultContext context{};
};

// Builds a report file name for a fatal fault from the local time, inside a signal handler:
// must be async-signal-safe. Writes the name and a NUL into `out` and returns its length, or
// 0 to use the default name.
using FatalNameBuilder = std::size_t (*)(const std::tm& local, char* out, std::size_t capacity);

// Sets (or, with nullptr, clears) the name builder used when a fatal report has to be written
// by the signal handler itself. Any thread.
void SetFatalNameBuilder(FatalNameBuilder builder);

struct FatalPathConfig {
  std::string program_file;
  std::string file_version;
  std::string product_version;
  std::string default_name;  // the stored default report name, "%date%" allowed
  // Makes and stores the full report; called on the fault watcher's thread (signals) or on
  // the failing thread (std::terminate). Returns once done: true when the report was stored.
  std::function<bool(const FatalEvent&)> report;
  // How long a signalled thread waits for the full report before writing its own.
  std::chrono::milliseconds report_timeout{10000};
};

// While it exists, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ
// and std::terminate (an escaped exception, also one escaping a thread) end the process with
// exit code 1 after a report is stored. At most one exists at a time; create and destroy it on
// the same thread, which also gets an alternate signal stack so that a stack overflow there can
// still be reported.
//
// On a signal, the handler (async-signal-safe work only) records the stack and first writes a
// minimal report with raw addresses to "<report file>.fatal", then wakes the fault watcher
// thread, which makes the full report through `report` (symbols, handlers, folding). If that
// succeeds in time the ".fatal" file is removed; otherwise the minimal report is appended to
// the report file itself, and the ".fatal" file is removed once that succeeded. The handler's
// report file name comes from the FatalNameBuilder, or else from the default name; local time is
// taken from the UTC offset that the watcher refreshes every minute.
class FatalPath {
 public:
  explicit FatalPath(FatalPathConfig config);
  ~FatalPath();
  FatalPath(const FatalPath&) = delete;
  FatalPath& operator=(const FatalPath&) = delete;

 private:
  // The platform's handlers and the fault watcher thread.
  class Guard;
  std::unique_ptr<Guard> guard_;
};

}  // namespace crash
