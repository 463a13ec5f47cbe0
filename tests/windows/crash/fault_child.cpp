// A tiny program that installs the crash reporter the way the player does and then fails in
// the way its first argument names. The fatal path tests run it as a child process; its report
// goes to "<date>bugreport.mbr" beside it.
//   crash_win32_fault_child <access-violation|stack-overflow|thread-overflow|thread-fault|
//                            thread-throw|inlined-fault|terminate|abort|stuck|handled-by-the-system>
// "stuck" faults while a report handler never returns, so the full report never comes.
// "handled-by-the-system" makes a system function fault and handle the fault itself; the child
// then ends with 0. The thread modes fail on a worker thread "FaultWorker" while the main
// thread waits for it in FailOnWorker(). Before failing, the child writes "fault line <n>" to
// its output: the source line of the faulting statement.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "crash/crash_reporter.h"
#include "crash/thread_name.h"

class EDirectShowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Global and not inlined, so that each is in the program's export table under its own name.
#define TELL_FAULT_LINE() (std::printf("fault line %d\n", __LINE__ + 1), std::fflush(stdout))

[[gnu::noinline]] void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  TELL_FAULT_LINE();
  *nowhere = 1;
}

[[gnu::noinline]] int RecurseForever(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return depth < 0 ? 0 : RecurseForever(depth + 1) + frame[0];
}

// Inlined into its caller, which is static: neither has a symbol of its own in the program's
// symbol tables, so only the line table names them.
[[gnu::always_inline]] inline void StoreThroughNull(volatile int* volatile* where) {
  TELL_FAULT_LINE();
  **where = 1;
}

[[gnu::noinline]] static void FaultInStaticFunction() {
  volatile int* volatile nowhere = nullptr;
  StoreThroughNull(&nowhere);
}

[[gnu::noinline]] void FailInWorker() {
  TELL_FAULT_LINE();
  throw EDirectShowException("escaped from a thread");
}

[[gnu::noinline]] void FailOnWorker(void (*fail)()) {
  std::atomic<bool> named{false};
  std::thread worker([&] {
    while (!named.load()) std::this_thread::yield();
    fail();
  });
  crash::NameThread(worker, "FaultWorker");
  named.store(true);
  worker.join();
}

[[gnu::noinline]] void TerminateNow() {
  std::terminate();
}

[[gnu::noinline]] void AbortNow() {
  std::abort();
}

void NeverReturn(crash::IMEException&, bool&) {
  Sleep(INFINITE);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  crash::ReporterConfig config;
  config.file_version = "1.0.3.48";
  config.product_version = "1.0.0.0";
  // The stuck handler is waited for only briefly.
  if (std::string(argv[1]) == "stuck") config.fatal_report_timeout = std::chrono::milliseconds(500);
  crash::ReporterScope reporter(std::move(config));
  if (reporter.ProgramDamaged()) return 0;
  const std::string mode = argv[1];
  if (mode == "stuck") {
    crash::RegisterExceptionHandler(NeverReturn, crash::TSyncType::stDontSync,
                                    crash::TExceptPhase::epPostProcessing);
    WriteThroughNull();
  }
  if (mode == "access-violation") WriteThroughNull();
  if (mode == "stack-overflow") RecurseForever(0);
  if (mode == "thread-overflow") std::thread([] { RecurseForever(0); }).join();
  if (mode == "thread-fault") FailOnWorker(WriteThroughNull);
  if (mode == "inlined-fault") FaultInStaticFunction();
  if (mode == "thread-throw") FailOnWorker(FailInWorker);
  if (mode == "terminate") TerminateNow();
  if (mode == "abort") AbortNow();
  // IsBadReadPtr reads the address under a handler of its own and answers TRUE when it faults.
  if (mode == "handled-by-the-system")
    return IsBadReadPtr(reinterpret_cast<void*>(0x1000), 1) ? 0 : 4;
  return 3;
}
