#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "crash/me_exception.h"

namespace player {

// Gives the local date and time the report names are made from.
using LocalTimeSource = std::tm (*)();

// The report file name for a report made at `local`: "../Errors/_NerroPlayer_E_" (with the
// platform's separator: "..\Errors\" on Windows) + the time as
// YYMMDDHHNNSS (year modulo 100; every field two digits) + ".mbr", relative to the program's
// folder. Writes the name and a NUL into `out` and returns its length, or 0 when it does not
// fit. Async-signal-safe.
std::size_t WriteReportFileName(const std::tm& local, char* out, std::size_t capacity);
std::string ReportFileName(const std::tm& local);

// The report handler: names the report after the local time now, so that every report lands
// in the folder Errors beside the program's folder. Touches nothing else; `handled` stays as it
// came. Any thread (the crash reporter calls it on the UI thread or on its own).
void RemoveCommandLineHeaderInfo(crash::IMEException& exceptIntf, bool& handled);

// The report handler's registration, as a scope: main creates it right after the crash
// reporter, before the application object, and it ends after the application object has gone,
// so that a failure at any point of start-up or shutdown is named by it. A counter guards both
// ends: only the first scope of the process registers the handler (stTrySyncCallAlways,
// epMainPhase) and only the end of the last one unregisters it. The registering scope also gives
// the crash reporter's fatal path the same naming rule. `clock` (tests fix it) defaults to the
// system's local time. UI thread.
class InitialPlayer {
 public:
  explicit InitialPlayer(LocalTimeSource clock = nullptr);
  ~InitialPlayer();
  InitialPlayer(const InitialPlayer&) = delete;
  InitialPlayer& operator=(const InitialPlayer&) = delete;
};

}  // namespace player
