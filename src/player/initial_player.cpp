/*
 * Names crash reports after the local time and hooks that naming into the crash reporter for as
 * long as the outermost InitialPlayer scope lives. WriteReportFileName builds the name into a
 * buffer the caller supplies, which is what the fatal path is given. ReportFileName wraps it in a
 * string, and the registered handler feeds it the time read from g_clock. A shared counter makes
 * only the first constructor register and only the last destructor unregister.
 */
#include "player/initial_player.h"

#include <atomic>
#include <string_view>

#include "base/path_rule.h"
#include "crash/exception_handlers.h"
#include "crash/fatal_path.h"
#include "crash/local_time.h"

namespace player {
namespace {

// "../Errors/" on Linux, "..\Errors\" on Windows: the folder Errors beside the program's,
// written with the platform's separator in the place of each '/'.
constexpr std::string_view kErrorsFolder = "../Errors/";
constexpr std::string_view kPrefix = "_NerroPlayer_E_";
constexpr std::string_view kExtension = ".mbr";
// Six two-digit fields: year, month, day, hour, minute, second.
constexpr std::size_t kStampLength = 12;

// Atomic, because the handler may read it on a thread other than the UI thread.
std::atomic<LocalTimeSource> g_clock{&crash::SystemLocalTime};
std::atomic<int> g_start_count{0};

}  // namespace

std::size_t WriteReportFileName(const std::tm& local, char* out, std::size_t capacity) {
  const std::size_t length =
      kErrorsFolder.size() + kPrefix.size() + kStampLength + kExtension.size();
  // One more byte is needed for the terminating NUL.
  if (capacity < length + 1) return 0;
  // Runs in a fault handler: only reads constants and writes into `out`.
  const char separator = base::PlatformPaths().separator;
  char* p = out;
  // Each '/' is swapped for the platform's separator, as described above.
  for (char c : kErrorsFolder) *p++ = c == '/' ? separator : c;
  for (char c : kPrefix) *p++ = c;
  // tm_year counts from 1900 and tm_mon from 0, hence the two adjustments.
  const int fields[] = {(local.tm_year + 1900) % 100,
                        local.tm_mon + 1,
                        local.tm_mday,
                        local.tm_hour,
                        local.tm_min,
                        local.tm_sec};
  for (int field : fields) {
    crash::WriteTwoDigits(p, field);
    p += 2;
  }
  for (char c : kExtension) *p++ = c;
  *p = '\0';
  return length;
}

std::string ReportFileName(const std::tm& local) {
  // The name is 10 + 15 + 12 + 4 = 41 characters plus a NUL, so 64 bytes always hold it and the
  // length is never 0 here.
  char name[64];
  return std::string(name, WriteReportFileName(local, name, sizeof name));
}

void RemoveCommandLineHeaderInfo(crash::IMEException& exceptIntf, bool& /*handled*/) {
  // The clock is read at each report, so the clock chosen by the registering scope applies.
  exceptIntf.SetBugReportFile(ReportFileName(g_clock.load()()));
}

InitialPlayer::InitialPlayer(LocalTimeSource clock) {
  // fetch_add returns the earlier count, so only the scope that finds 0 registers.
  if (g_start_count.fetch_add(1) != 0) return;
  g_clock.store(clock ? clock : &crash::SystemLocalTime);
  crash::RegisterExceptionHandler(RemoveCommandLineHeaderInfo,
                                  crash::TSyncType::stTrySyncCallAlways,
                                  crash::TExceptPhase::epMainPhase);
  crash::SetFatalNameBuilder(WriteReportFileName);
}

InitialPlayer::~InitialPlayer() {
  // fetch_sub returns the earlier count, so only the scope that leaves it at 0 unregisters.
  if (g_start_count.fetch_sub(1) != 1) return;
  crash::UnregisterExceptionHandler(RemoveCommandLineHeaderInfo);
  crash::SetFatalNameBuilder(nullptr);
  // Restores the system clock, so a later first scope without a clock starts from the default.
  g_clock.store(&crash::SystemLocalTime);
}

}  // namespace player
