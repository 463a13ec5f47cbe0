#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "crash/cpu_state.h"
#include "crash/fatal_path.h"
#include "crash/raw_text.h"

// What every platform's fatal path shares: the texts its handler needs, copied beforehand so
// that the handler allocates nothing; where the report goes; the minimal report's lines; and
// the full report's events that do not depend on the platform.
namespace crash {

inline constexpr std::size_t kFatalPathSize = 4096;

struct FatalReportTexts {
  char program[kFatalPathSize];
  char folder[kFatalPathSize];  // the program's folder, which relative report names start from
  char default_name[kFatalPathSize];
  char file_version[64];
  char product_version[64];
};

// Copies what the handler will need from `config`. Not async-signal-safe.
void PrepareFatalTexts(const FatalPathConfig& config, FatalReportTexts& texts);

// The report file for a report made at `local` into `report_path` (from the FatalNameBuilder,
// or else the default name, resolved against the program's folder), and "<report file>.fatal"
// into `fatal_path`; both NUL-terminated. Async-signal-safe.
void ComputeFatalPaths(const FatalReportTexts& texts, const std::tm& local, char* report_path,
                       std::size_t report_capacity, char* fatal_path, std::size_t fatal_capacity);

// The minimal report, with what a fault handler can know (no symbols, no lists; never folded;
// the registers when they are valid, laid out as in the full report):
// its head up to and including "exception message : ", where the platform writes its message,
// and its tail from the end of that line. Async-signal-safe.
void AddMinimalReportHead(RawText& text, const FatalReportTexts& texts, const std::tm& local,
                          std::string_view sender, std::string_view exception_class);
std::string_view AddMinimalReportTail(RawText& text, long long tid, void* const* frames,
                                      int frame_count, const CpuState& registers);

// "<tid> <name>" of the thread `tid` when it is listed, else its number. Not async-signal-safe.
std::string ThreadNamed(long long tid);

// The event of std::terminate on the calling thread: the escaped exception with the stack it
// was thrown from, or the calling stack when there is none. Not async-signal-safe.
FatalEvent EventFromTerminate();

// Has `config` make and store the full report; false when there is no config or the report
// failed or threw.
bool CallReport(const FatalPathConfig* config, const FatalEvent& event);

}  // namespace crash
