#pragma once

#include <cstddef>
#include <string_view>

namespace crash {

// How an exception that no filter catches is shown. Only ssNothing is used: nothing at all.
enum class TMEShowSetting {
  ssFullBox = 0,
  ssAssistant = 1,
  ssDetailBox = 2,
  ssSimpleBox = 3,
  ssNothing = 4
};

// What makes two reports "the same crash" when repeats are folded.
enum class TMEDupDef {
  ddExceptAddrIdentical = 0,
  ddCrashStackIdentical = 1,
  ddAllStacksIdentical = 2
};

// The crash reporter's settings, fixed when the program is built. Only the values that
// decide what the reporter does, and the texts it can produce, are kept; nothing is ever
// sent, so no sending setting exists here.
struct CrashReporterSettings {
  bool Enabled;
  bool CheckFileCrc;                // check the program file for damage at start
  bool AutoSave;                    // store every report without asking anybody
  TMEShowSetting GnShowCfg;         // what is shown for an exception
  bool GnNoBugRep;                  // false: a report is made
  bool GnNoHandlers;                // false: registered handlers are called
  bool AutoContinue;                // false: no automatic restart or close
  int AutoRestart;                  // 0: never
  int AutoClose;                    // 0: never
  std::string_view BugRepFile;      // default report file name, relative to the program's folder
  bool AppendBugReps;               // add to an existing file of the same name
  std::size_t BugRepFileSize;       // an existing file above this many bytes is trimmed first
  bool NoDupExcepts;                // a repeat replaces its earlier copy and is counted
  TMEDupDef DupExceptDef;           // which repeats are folded
  bool ListThreads;                 // the report lists the process's threads, with their stacks
  bool CpuRegs;                     // the failing thread's registers
  bool StackDump;                   // the failing thread's stack words from its stack pointer up
  bool ShowDisAsm;                  // the instructions around the crash address
  int LimitDisAsm;                  // how many of them at most
  std::string_view Plugins;         // extra sections, joined by '|'
  bool HandleMessagesInMainThread;  // the UI thread keeps dispatching while it waits
  std::string_view BitFaultMsg;     // damage message; %modname% is the program file's name
  std::string_view ExceptMsg;       // never shown (ssNothing), kept as the stored text
};

// The one set of settings the program ships with.
inline constexpr CrashReporterSettings kStoredSettings{
    .Enabled = true,
    .CheckFileCrc = true,
    .AutoSave = true,
    .GnShowCfg = TMEShowSetting::ssNothing,
    .GnNoBugRep = false,
    .GnNoHandlers = false,
    .AutoContinue = false,
    .AutoRestart = 0,
    .AutoClose = 0,
    .BugRepFile = "%date%bugreport.mbr",
    .AppendBugReps = true,
    .BugRepFileSize = 100000,
    .NoDupExcepts = true,
    .DupExceptDef = TMEDupDef::ddCrashStackIdentical,
    .ListThreads = true,
    .CpuRegs = true,
    .StackDump = true,
    .ShowDisAsm = true,
    .LimitDisAsm = 5,
    .Plugins = "modules|processes|hardware",
    .HandleMessagesInMainThread = true,
    .BitFaultMsg = "The file \"%modname%\" seems to be corrupt!",
    .ExceptMsg = "An error occurred in the application.",
};

}  // namespace crash
