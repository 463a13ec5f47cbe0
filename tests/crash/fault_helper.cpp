// A tiny program that installs the crash reporter the way the player does and then fails in
// the way its first argument names. The fatal path tests run it as a child process.
//   fault_helper <segv|abort|thread-fault|thread-throw|inlined-fault|terminate|segv-stuck|
//                segv-in-report> [named]
// With "named", the report handler's scope is active, so reports go to ../Errors.
// "segv-stuck" faults while a report handler never returns, so the full report never comes;
// "segv-in-report" faults while a report handler faults too.
// The thread modes fail on a worker thread "FaultWorker" while the main thread waits for it in
// FailOnWorker(). Before failing, the helper writes "fault line <n>" to its output: the source
// line of the faulting statement.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "crash/crash_reporter.h"
#include "crash/thread_name.h"
#include "player/initial_player.h"

class EDirectShowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define TELL_FAULT_LINE() (std::printf("fault line %d\n", __LINE__ + 1), std::fflush(stdout))

[[gnu::noinline]] void DereferenceNull() {
  volatile int* volatile nowhere = nullptr;
  TELL_FAULT_LINE();
  *nowhere = 1;
}

[[gnu::noinline]] void AbortNow() {
  std::abort();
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

void NeverReturn(crash::IMEException&, bool&) {
  for (;;) pause();
}

void FaultWhileReporting(crash::IMEException&, bool&) {
  DereferenceNull();
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  crash::ReporterConfig config;
  config.file_version = "1.0.3.48";
  config.product_version = "1.0.0.0";
  // The stuck handler is waited for only briefly.
  if (std::strcmp(argv[1], "segv-stuck") == 0 || std::strcmp(argv[1], "segv-in-report") == 0)
    config.fatal_report_timeout = std::chrono::milliseconds(300);
  crash::ReporterScope reporter(std::move(config));
  if (reporter.ProgramDamaged()) return 0;
  std::optional<player::InitialPlayer> naming;
  if (argc > 2 && std::strcmp(argv[2], "named") == 0) naming.emplace();
  const std::string mode = argv[1];
  if (mode == "segv-stuck") {
    crash::RegisterExceptionHandler(NeverReturn, crash::TSyncType::stDontSync,
                                    crash::TExceptPhase::epPostProcessing);
    DereferenceNull();
  }
  if (mode == "segv-in-report") {
    crash::RegisterExceptionHandler(FaultWhileReporting, crash::TSyncType::stDontSync,
                                    crash::TExceptPhase::epPostProcessing);
    DereferenceNull();
  }
  if (mode == "segv") DereferenceNull();
  if (mode == "abort") AbortNow();
  if (mode == "thread-fault") FailOnWorker(DereferenceNull);
  if (mode == "inlined-fault") FaultInStaticFunction();
  if (mode == "thread-throw") FailOnWorker(FailInWorker);
  if (mode == "terminate") TerminateNow();
  return 3;
}
