#pragma once

#include <optional>
#include <string>

#include "crash/report_data.h"
#include "crash/stored_settings.h"

namespace crash {

// The report object: one per reported exception, alive from the exception until its report
// is stored. Reading a setting gives the value written to this object, if any, else the
// stored setting; writing one changes this report only. Handlers get it by reference on the
// thread their sync type selects; only one thread uses it at a time.
class IMEException {
 public:
  IMEException(const CrashReporterSettings& settings, ReportData data)
      : settings_(settings), data_(std::move(data)) {}

  // The file the report is stored in: a name relative to the program's folder, or absolute;
  // "%date%" stands for the local date as YYYY-MM-DD.
  std::string BugReportFile() const;
  void SetBugReportFile(std::string name) { bug_report_file_ = std::move(name); }

  const std::string& ExceptClass() const { return data_.exception_class; }
  const std::string& ExceptMessage() const { return data_.exception_message; }
  const std::string& Sender() const { return data_.sender; }
  const std::vector<StackFrame>& CrashStack() const { return data_.crash_stack; }
  const ReportData& Data() const { return data_; }
  const CrashReporterSettings& Settings() const { return settings_; }

 private:
  const CrashReporterSettings& settings_;
  ReportData data_;
  std::optional<std::string> bug_report_file_;
};

}  // namespace crash
