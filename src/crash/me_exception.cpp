/*
 * Gives the report's file: a name set on this report, else the stored BugRepFile setting.
 */
#include "crash/me_exception.h"

namespace crash {

std::string IMEException::BugReportFile() const {
  return bug_report_file_ ? *bug_report_file_ : std::string(settings_.BugRepFile);
}

}  // namespace crash
