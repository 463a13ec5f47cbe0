#pragma once

#include <string>
#include <string_view>

#include "crash/report_data.h"
#include "crash/stored_settings.h"

namespace crash {

// The text that terminates every report in a file.
inline constexpr std::string_view kReportSeparator = "\r\n\r\n";

// The new content of a report file that holds `existing`, after `report` is added:
//  - repeats (NoDupExcepts): earlier reports with the same crash id are removed and
//    report.count becomes one more than the highest count among them;
//  - size (BugRepFileSize): if `existing` is larger than the limit, whole chunks are removed
//    from its start until less than three quarters of the limit remain;
//  - the report's text and the separator go after what remains.
// Text that is not a report is kept like a report. Pure.
std::string MergeReport(std::string_view existing, ReportData& report,
                        const CrashReporterSettings& settings);

}  // namespace crash
