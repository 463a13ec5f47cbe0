// Adds a report to a report file of arbitrary content, as storing a report does, and checks
// what the file would then hold.
//
// Input: byte 0 chooses the settings (bit 0: append, bit 1: fold repeats, bits 2-4: the size
// limit), byte 1 is the length L of the new report's exception message, the next L bytes are
// that message, and the rest is the file's existing content. The new report always has the
// same crash id (new_crash_id in report_file.dict), so content can hold earlier copies of it.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "crash/report_merge.h"
#include "crash/report_reader.h"
#include "crash/report_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

crash::ReportData NewReport(std::string_view message) {
  crash::ReportData data;
  data.time.tm_year = 124;
  data.time.tm_mday = 31;
  data.program = "/opt/show/bin/QuorvelPlayer";
  data.file_version = "1.0.3.48";
  data.product_version = "1.0.0.0";
  data.sender = "FilterGraph1";
  data.exception_class = "EDirectShowException";
  data.exception_message = std::string(message);
  data.thread = "4711 QuorvelPlayer";
  data.crash_stack = {
      {0x55d0c2a41f3c, "QuorvelPlayer", 0x1af3c, "TfrmQuorvelPlayer::DoPlay()", 0x4c}};
  return data;
}

crash::CrashReporterSettings Settings(std::uint8_t choice) {
  static constexpr std::size_t kLimits[] = {0, 1, 3, 40, 300, 1000, 4096, 100000};
  crash::CrashReporterSettings settings = crash::kStoredSettings;
  settings.AppendBugReps = (choice & 1) != 0;
  settings.NoDupExcepts = (choice & 2) != 0;
  settings.BugRepFileSize = kLimits[(choice >> 2) & 7];
  return settings;
}

// The chunks give back the content byte for byte; each is non-empty and only the first can
// be text that is not a report.
void CheckSplit(std::string_view content, const std::vector<crash::ReportChunk>& chunks) {
  std::string joined;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const crash::ReportChunk& chunk = chunks[i];
    Require(!chunk.text.empty() && chunk.count >= 1);
    Require(chunk.is_report == chunk.text.starts_with(crash::kReportHeader) || i == 0);
    Require(chunk.is_report || i == 0);
    Require(chunk.is_report || chunk.crash_id.empty());
    joined += chunk.text;
  }
  Require(joined == content);
}

bool Folded(const crash::ReportChunk& chunk, const crash::CrashReporterSettings& settings,
            const std::string& crash_id) {
  return settings.NoDupExcepts && chunk.is_report && chunk.crash_id == crash_id;
}

// The text that goes before a report: `kept` and, when it does not end with one, a separator.
std::string BeforeReport(std::string_view kept) {
  std::string text(kept);
  if (!text.empty() && !text.ends_with(crash::kReportSeparator)) text += crash::kReportSeparator;
  return text;
}

// What stands before the new report is what is kept of the old content: the chunks that are
// not folded, in order, less a run of them at the front when the file was over its limit, and
// never more dropped than needed to get under three quarters of the limit.
void CheckKept(std::string_view before, std::string_view existing,
               const std::vector<crash::ReportChunk>& chunks,
               const crash::CrashReporterSettings& settings, const std::string& crash_id) {
  std::vector<std::string_view> survivors;
  for (const crash::ReportChunk& chunk : chunks) {
    if (!Folded(chunk, settings, crash_id)) survivors.push_back(chunk.text);
  }
  std::size_t first = survivors.size();
  std::string kept;
  while (BeforeReport(kept) != before) {
    Require(first > 0);  // `before` is no run of whole chunks at the end
    kept.insert(0, survivors[--first]);
  }
  if (existing.size() <= settings.BugRepFileSize) {
    Require(first == 0);  // nothing but repeats is removed
    return;
  }
  if (first == 0) return;
  const std::size_t keep_below = settings.BugRepFileSize / 4 * 3;
  Require(kept.size() < keep_below || kept.empty());
  Require(kept.size() + survivors[first - 1].size() >= keep_below);
  Require(kept.empty() || kept.starts_with(crash::kReportHeader));
}

// The file read back holds the new report last, whole, with its crash id and count, and no
// other report of the same crash when repeats are folded.
void CheckReadBack(std::string_view output, const crash::ReportData& report,
                   const crash::CrashReporterSettings& settings) {
  const auto chunks = crash::SplitReports(output);
  CheckSplit(output, chunks);
  Require(!chunks.empty());
  const crash::ReportChunk& last = chunks.back();
  const std::string crash_id = crash::CrashIdText(report);
  Require(last.is_report && last.crash_id == crash_id && last.count == report.count);
  Require(last.text == crash::RenderReport(report) + std::string(crash::kReportSeparator));
  if (!settings.NoDupExcepts) return;
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
    Require(!chunks[i].is_report || chunks[i].crash_id != crash_id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const auto settings = Settings(bytes[0]);
  const std::size_t message_size = std::min<std::size_t>(bytes[1], size - 2);
  const std::string_view message = input.substr(2, message_size);
  const std::string_view existing = input.substr(2 + message_size);

  const auto chunks = crash::SplitReports(existing);
  CheckSplit(existing, chunks);

  crash::ReportData report = NewReport(message);
  const std::string crash_id = crash::CrashIdText(report);
  int earlier = 0;
  for (const crash::ReportChunk& chunk : chunks) {
    if (settings.AppendBugReps && Folded(chunk, settings, crash_id)) {
      earlier = std::max(earlier, chunk.count);
    }
  }

  const std::string output = crash::MergeReport(existing, report, settings);
  Require(report.count == (earlier == 0 ? 1 : std::min(earlier, INT_MAX - 1) + 1));

  const std::string added = crash::RenderReport(report) + std::string(crash::kReportSeparator);
  Require(output.ends_with(added));
  const std::string_view before = std::string_view(output).substr(0, output.size() - added.size());
  if (settings.AppendBugReps) {
    CheckKept(before, existing, chunks, settings, crash_id);
  } else {
    Require(before.empty());
  }
  CheckReadBack(output, report, settings);
  return 0;
}
