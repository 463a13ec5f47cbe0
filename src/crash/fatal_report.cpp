/*
 * Shared parts of the fatal path. PrepareFatalTexts copies the config's strings into fixed buffers
 * ahead of time. Inside a handler, ComputeFatalPaths then picks the report and ".fatal" names from
 * those buffers, and AddMinimalReportHead and AddMinimalReportTail write the minimal report into a
 * RawText around the platform's message. The name builder sits in an atomic, so a handler can load
 * it while another thread sets it. EventFromTerminate and CallReport serve the full report.
 */
#include "crash/fatal_report.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "crash/exception_info.h"
#include "crash/local_time.h"
#include "crash/report_path.h"
#include "crash/stack_trace.h"
#include "crash/system_info.h"
#include "crash/throw_stack.h"

namespace crash {
namespace {

// Atomic so that a handler can load it while SetFatalNameBuilder stores on another thread. Null
// means the default name is used.
std::atomic<FatalNameBuilder> g_name_builder{nullptr};

void CopyString(char* out, std::size_t capacity, const std::string& text) {
  // Copies at most capacity - 1 bytes to leave room for the NUL, so capacity must be at least 1.
  // Longer texts are cut short.
  const std::size_t length = std::min(capacity - 1, text.size());
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

void AddTime(RawText& text, const std::tm& local) {
  char date[kIsoDateLength];
  WriteIsoDate(local, date);
  // Holds hh:mm:ss with the colons already in place. WriteTwoDigits fills offsets 0, 3 and 6, for
  // example 09:05:30. There is no NUL, so the view takes exactly 8 bytes.
  char time[8] = {0, 0, ':', 0, 0, ':', 0, 0};
  WriteTwoDigits(time, local.tm_hour);
  WriteTwoDigits(time + 3, local.tm_min);
  WriteTwoDigits(time + 6, local.tm_sec);
  text.Add(std::string_view(date, sizeof date)).Add(", ").Add(std::string_view(time, sizeof time));
}

// "registers:" and four registers a line, as RegisterLines writes them.
void AddRegisters(RawText& text, const CpuState& registers) {
  constexpr std::string_view kPadding = "       ";
  text.Add("\r\nregisters:\r\n");
  for (int i = 0; i < kCpuRegisterCount; ++i) {
    const std::string_view name = kCpuRegisterNames[i];
    text.Add("  ").Add(name);
    // Pads each name to seven columns: "rax" gets four spaces and "eflags" gets one. The min keeps
    // a name longer than seven from underflowing the subtraction.
    text.Add(kPadding.substr(0, kPadding.size() - std::min(name.size(), kPadding.size())));
    text.AddHex(registers.values[i], 16);
    // Breaks the line after every fourth register and after the last, so the 18 registers make
    // four full lines and then a line of two.
    if ((i + 1) % 4 == 0 || i + 1 == kCpuRegisterCount) text.Add("\r\n");
  }
}

}  // namespace

void SetFatalNameBuilder(FatalNameBuilder builder) {
  g_name_builder.store(builder);
}

void PrepareFatalTexts(const FatalPathConfig& config, FatalReportTexts& texts) {
  // Each text is cut to its buffer, so a path longer than 4095 bytes is stored truncated.
  CopyString(texts.program, sizeof texts.program, config.program_file);
  CopyString(texts.folder, sizeof texts.folder, std::string(FolderOf(config.program_file)));
  CopyString(texts.default_name, sizeof texts.default_name, config.default_name);
  CopyString(texts.file_version, sizeof texts.file_version, config.file_version);
  CopyString(texts.product_version, sizeof texts.product_version, config.product_version);
}

void ComputeFatalPaths(const FatalReportTexts& texts, const std::tm& local, char* report_path,
                       std::size_t report_capacity, char* fatal_path, std::size_t fatal_capacity) {
  char name[kFatalPathSize];
  const FatalNameBuilder builder = g_name_builder.load();
  // A builder that returns 0, or no builder at all, falls back to expanding the stored default
  // name for the same local time.
  std::size_t length = builder ? builder(local, name, sizeof name) : 0;
  if (length == 0) length = ExpandPlaceholders(texts.default_name, local, name, sizeof name);
  ResolveReportPath(texts.folder, std::string_view(name, length), report_path, report_capacity);
  // The RawText gets one byte less than the buffer, so the NUL written after its text always fits.
  RawText fatal(fatal_path, fatal_capacity - 1);
  fatal.Add(report_path).Add(".fatal");
  fatal_path[fatal.View().size()] = '\0';
}

// The head ends without a line break. The platform's message follows on that line, and the tail
// begins by ending it.
void AddMinimalReportHead(RawText& text, const FatalReportTexts& texts, const std::tm& local,
                          std::string_view sender, std::string_view exception_class) {
  text.Add("=== crash report ===\r\ndate/time         : ");
  AddTime(text, local);
  text.Add("\r\n");
  text.AddField("program", texts.program);
  text.AddField("file version", texts.file_version);
  text.AddField("product version", texts.product_version);
  text.AddField("sender", sender);
  text.AddField("exception class", exception_class);
  text.Add("exception message : ");
}

std::string_view AddMinimalReportTail(RawText& text, long long tid, void* const* frames,
                                      int frame_count, const CpuState& registers) {
  text.Add("\r\nthread            : ").AddDecimal(tid).Add("\r\n");
  // The count is written as 1 because a minimal report is never folded.
  text.AddField("count", "1");
  text.Add("\r\ncrash stack:\r\n");
  for (int i = 0; i < frame_count; ++i) {
    // Writes each frame as a 16-digit hex address, in the order the frames were given.
    text.Add("  ").AddHex(reinterpret_cast<std::uintptr_t>(frames[i]), 16).Add("\r\n");
  }
  if (registers.valid) AddRegisters(text, registers);
  // Returns the whole text written so far, head included, ready to write to the file.
  return text.Add("\r\n").View();
}

std::string ThreadNamed(long long tid) {
  const std::string number = std::to_string(tid);
  for (const std::string& thread : ListThreads()) {
    // Matching on "<tid> " including the space keeps tid 12 from matching a thread listed as "123
    // ...".
    if (thread.starts_with(number + " ")) return thread;
  }
  return number;
}

FatalEvent EventFromTerminate() {
  FatalEvent event;
  event.sender = "std::terminate";
  event.thread = CurrentThread();
  event.thread_id = CurrentThreadId();
  // Only a terminate caused by an escaped exception has a current exception. Its stack and
  // registers are the ones recorded at the throw.
  if (const std::exception_ptr error = std::current_exception()) {
    event.exception_class = ExceptionClassOf(error);
    event.message = ExceptionMessageOf(error);
    event.stack = ThrowStackOf(error);
    event.context = ThrowContextOf(error);
  } else {
    event.exception_class = "std::terminate";
    event.message = "terminate called without an active exception";
  }
  // When no throw stack was recorded, or there was no exception, the current stack is taken here
  // instead.
  if (event.stack.empty()) event.stack = CaptureStack(1);
  return event;
}

bool CallReport(const FatalPathConfig* config, const FatalEvent& event) {
  try {
    // A null config or an empty function gives false without calling anything. An exception thrown
    // by the report also counts as failure, so none escapes into the terminating path.
    return config && config->report && config->report(event);
  } catch (...) {
    return false;
  }
}

}  // namespace crash
