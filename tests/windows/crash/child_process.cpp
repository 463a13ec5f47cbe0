/*
 * Runs a built program as a child process and copies built programs into test folders. RunProgram
 * sends the child's standard output into an anonymous pipe, while its standard error and input
 * stay the parent's. It starts the child, closes the parent's copy of the pipe's write end, and
 * drains the pipe on a separate thread until the pipe ends. The wait is bounded, and a child that
 * overruns is terminated. Every handle sits in a Handle guard, so it is closed on each return
 * path.
 */
#include "child_process.h"

#include <windows.h>

#include <thread>

#include "crash_test_support.h"

namespace crash_test {
namespace {

// Bound on the child's run: 60000 ms, one minute.
constexpr DWORD kChildBoundMs = 60000;

// Closes the wrapped handle when the guard leaves scope; a null value means nothing to close.
struct Handle {
  HANDLE value = nullptr;
  ~Handle() {
    if (value) CloseHandle(value);
  }
};

}  // namespace

std::optional<ChildResult> RunProgram(const std::filesystem::path& program,
                                      const std::vector<std::string>& arguments) {
  // Inheritable, so the pipe's write end reaches the child through CreateProcessW's inherit flag.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle read, write;
  if (!CreatePipe(&read.value, &write.value, &inherit, 0)) return std::nullopt;
  // The read end is kept out of the child, so the child inherits only the write end.
  SetHandleInformation(read.value, HANDLE_FLAG_INHERIT, 0);
  std::wstring command = L"\"" + program.wstring() + L"\"";
  for (const std::string& word : arguments) command += L" " + std::filesystem::path(word).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write.value;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // The command line is passed as a writable buffer because CreateProcessW may modify it.
  if (!CreateProcessW(program.wstring().c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return std::nullopt;
  }
  Handle process_handle{process.hProcess}, thread_handle{process.hThread};
  // Once the parent's write end is closed, the child holds the only writer, so ReadFile ends when
  // the child exits. Without this, the reader would block forever. The value is cleared so the
  // guard does not close the handle twice.
  CloseHandle(write.value);
  write.value = nullptr;
  ChildResult result;
  // The output is read on a thread of its own so that a child that writes much cannot block.
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(read.value, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      result.output.append(buffer, got);
    }
  });
  const bool ended = WaitForSingleObject(process.hProcess, kChildBoundMs) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 255);
  // After a termination, this waits until the process has really ended, so the pipe closes and the
  // reader thread can finish.
  WaitForSingleObject(process.hProcess, INFINITE);
  reader.join();
  // On a timeout the exit code is 255 from TerminateProcess, but it is discarded below.
  GetExitCodeProcess(process.hProcess, &result.exit_code);
  if (!ended) return std::nullopt;
  return result;
}

std::filesystem::path CopyProgram(const std::string& name, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto copy = folder / (name + ".exe");
  // With default options, copy_file throws if the copy already exists, so each folder takes a
  // program only once.
  std::filesystem::copy_file(BuildFolder() / (name + ".exe"), copy);
  // The program's line table ships beside it.
  const auto lines = BuildFolder() / (name + ".exe.lines");
  if (std::filesystem::exists(lines)) std::filesystem::copy_file(lines, folder / lines.filename());
  return copy;
}

}  // namespace crash_test
