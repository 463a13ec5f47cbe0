// A tiny program that installs the crash reporter the way the player does and then fails in
// the way its first argument names. The fatal path tests run it as a child process.
//   fault_helper <segv|abort|thread-throw|terminate|segv-stuck> [named]
// With "named", the report handler's scope is active, so reports go to ../Errors.
// "segv-stuck" faults while a report handler never returns, so the full report never comes.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "crash/crash_reporter.h"
#include "player/initial_player.h"

class EDirectShowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[gnu::noinline]] void DereferenceNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

[[gnu::noinline]] void AbortNow() {
  std::abort();
}

[[gnu::noinline]] void FailInWorker() {
  throw EDirectShowException("escaped from a thread");
}

[[gnu::noinline]] void ThrowFromThread() {
  std::thread worker(FailInWorker);
  worker.join();
}

[[gnu::noinline]] void TerminateNow() {
  std::terminate();
}

void NeverReturn(crash::IMEException&, bool&) {
  for (;;) pause();
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  crash::ReporterConfig config;
  config.file_version = "1.0.3.48";
  config.product_version = "1.0.0.0";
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
  if (mode == "segv") DereferenceNull();
  if (mode == "abort") AbortNow();
  if (mode == "thread-throw") ThrowFromThread();
  if (mode == "terminate") TerminateNow();
  return 3;
}
