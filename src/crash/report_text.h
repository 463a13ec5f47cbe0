#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "crash/report_data.h"

namespace crash {

// The text of one report, UTF-8, lines ended by CR LF, no line ending after the last line.
// The layout:
//
//   === crash report ===                  <- always the first line, and only there
//   date/time         : 2024-01-31, 23:59:07
//   program           : /opt/show/bin/QuorvelPlayer
//   file version      : 1.0.3.48
//   product version   : 1.0.0.0
//   sender            : Application
//   exception class   : EDirectShowException
//   exception message : Cannot play back the file ($80040265).
//   media file        : /opt/show/Movie/b.avi   <- the exception's context, one line each
//   module            : QuorvelPlayer      <- module of the innermost frame
//   thread            : 4711 QuorvelPlayer
//   count             : 2                  <- how often this crash occurred in this file
//   crash id          : 5f1e0c3a9b7d2e41   <- equal for the same crash (see CrashId)
//
//   crash stack:
//     000055d0c2a41f3c QuorvelPlayer+0x1af3c TfrmQuorvelPlayer::DoPlay()+0x4c (src/...:87)
//         inlined ShowNext() (src/player/play_main.cpp:60)     <- code inlined at that address
//   registers:      rax .. r15, rip, eflags of the failing thread at the fault (for an
//                   exception: at the call that raised it)
//   stack dump:     64 words from its stack pointer upward, four a line after their address
//   disassembly:    up to five instructions around the crash, "=>" at the failing one
//   threads:        every thread, "<tid> <name>", its stack indented below it
//   modules: / processes: / hardware:
//   (each section two-space indented; see report_sections.h)
//
// Keys and values are single lines of valid UTF-8 (base::OneLineText): bytes that are not UTF-8
// and control characters are written as \xNN, invisible line and direction controls as \uNNNN,
// so no value can start a line that looks like a header or a field, and a file name reads the
// same here as in the service's status line.
inline constexpr std::string_view kReportHeader = "=== crash report ===";
inline constexpr std::string_view kCountField = "count";
inline constexpr std::string_view kCrashIdField = "crash id";

std::string RenderReport(const ReportData& data);

// Identifies a crash for folding repeats: the same crash stack (module-relative addresses),
// program, module, exception class and file version give the same id, across runs.
std::uint64_t CrashId(const ReportData& data);
std::string CrashIdText(const ReportData& data);

// `text` as one line of valid UTF-8 (see above): base::OneLineText.
std::string SanitizeLine(std::string_view text);

}  // namespace crash
