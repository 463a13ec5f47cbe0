// A tiny program that starts the crash reporter, which checks the program file for damage.
// Prints "message: <text>" for a message shown, then "end" when the reporter asks the program
// to end, else "run". The damage check tests stamp it, copy it and change bytes of the copy.
#include <cstdio>
#include <string>

#include "crash/crash_reporter.h"

// Bytes the tests may change without changing what the program does.
extern "C" __attribute__((used)) const char quorvel_probe_padding[] =
    "probe padding: bytes that nothing reads";

int main() {
  crash::ReporterConfig config;
  config.file_version = "1.0.3.48";
  config.product_version = "1.0.0.0";
  config.show_message = [](const std::string& text) { std::printf("message: %s\n", text.c_str()); };
  crash::ReporterScope reporter(std::move(config));
  std::printf("%s\n", reporter.ProgramDamaged() ? "end" : "run");
  return 0;
}
