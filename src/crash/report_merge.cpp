/*
 * Builds a report file's new content from what the file held and a new report. With appending on,
 * the old content is split into chunks. With duplicate suppression on, earlier copies of the same
 * crash are dropped and their highest count carries into the new report. An oversized file then
 * loses its oldest chunks, and the rendered report is appended after a separator.
 */
#include "crash/report_merge.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "crash/report_reader.h"
#include "crash/report_text.h"

namespace crash {
namespace {

// Removes earlier copies of the report's crash and returns the highest count they had (0 if
// there was none).
int RemoveRepeats(std::vector<ReportChunk>& chunks, const std::string& crash_id) {
  int highest = 0;
  std::erase_if(chunks, [&](const ReportChunk& chunk) {
    if (!chunk.is_report || chunk.crash_id != crash_id) return false;
    highest = std::max(highest, chunk.count);
    return true;
  });
  return highest;
}

std::size_t TotalSize(const std::vector<ReportChunk>& chunks) {
  std::size_t total = 0;
  for (const ReportChunk& chunk : chunks) total += chunk.text.size();
  return total;
}

void TrimFront(std::vector<ReportChunk>& chunks, std::size_t keep_below) {
  std::size_t total = TotalSize(chunks);
  std::size_t drop = 0;
  while (drop < chunks.size() && total >= keep_below) total -= chunks[drop++].text.size();
  chunks.erase(chunks.begin(), chunks.begin() + static_cast<std::ptrdiff_t>(drop));
}

}  // namespace

std::string MergeReport(std::string_view existing, ReportData& report,
                        const CrashReporterSettings& settings) {
  std::vector<ReportChunk> chunks;
  // With appending off, chunks stays empty, so no repeat is found and the result holds this report
  // alone.
  if (settings.AppendBugReps) chunks = SplitReports(existing);
  if (settings.NoDupExcepts) {
    const int earlier = RemoveRepeats(chunks, CrashIdText(report));
    if (earlier > 0) report.count = std::min(earlier, INT_MAX - 1) + 1;
  }
  if (settings.AppendBugReps && existing.size() > settings.BugRepFileSize) {
    TrimFront(chunks, settings.BugRepFileSize / 4 * 3);
  }
  std::string content;
  for (const ReportChunk& chunk : chunks) content += chunk.text;
  if (!content.empty() && !content.ends_with(kReportSeparator)) content += kReportSeparator;
  content += RenderReport(report);
  content += kReportSeparator;
  return content;
}

}  // namespace crash
