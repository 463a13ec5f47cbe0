/*
 * Splits a report file into chunks at each line that is exactly the report header. It also reads
 * each report's crash id and count from its first block. HeaderOffsets finds the candidate starts,
 * and StartsHeaderLine keeps only whole header lines. SplitReports cuts the content between those
 * offsets, and ReadFields fills in the fields of the report chunks.
 */
#include "crash/report_reader.h"

#include <charconv>

#include "crash/report_text.h"

namespace crash {
namespace {

bool StartsHeaderLine(std::string_view content, std::size_t at) {
  if (at != 0 && content[at - 1] != '\n') return false;
  if (content.compare(at, kReportHeader.size(), kReportHeader) != 0) return false;
  const std::string_view rest = content.substr(at + kReportHeader.size());
  // The header must be the whole line. A line such as "=== crash report === x" is ordinary text.
  return rest.empty() || rest.starts_with("\r\n") || rest.starts_with("\n");
}

// Offsets where a report header line starts.
std::vector<std::size_t> HeaderOffsets(std::string_view content) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = content.find(kReportHeader); at != std::string_view::npos;
       at = content.find(kReportHeader, at + 1)) {
    if (StartsHeaderLine(content, at)) offsets.push_back(at);
  }
  return offsets;
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Reads the fields of the report's first block (up to the first empty line).
void ReadFields(ReportChunk& chunk) {
  std::string_view rest = chunk.text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Trim removes the CR of a CR LF line, so a line holding only "\r" ends the block. The header
    // line itself has no colon and is skipped below.
    if (Trim(line).empty()) break;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, colon));
    // Only the first colon splits, so "date/time : 2024-01-31, 23:59:07" keeps its later colons in
    // the value. For a repeated key, the last line wins.
    const std::string_view value = Trim(line.substr(colon + 1));
    if (key == kCrashIdField) chunk.crash_id = std::string(value);
    if (key == kCountField) {
      int count = 0;
      const auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), count);
      // Text after the digits ("2x"), zero, negatives and values out of int's range all leave the
      // count at 1.
      if (error == std::errc() && ptr == value.data() + value.size() && count >= 1) {
        chunk.count = count;
      }
    }
  }
}

}  // namespace

std::vector<ReportChunk> SplitReports(std::string_view content) {
  std::vector<std::size_t> starts = HeaderOffsets(content);
  // Text before the first header becomes a leading non-report chunk, so no byte is dropped. For
  // empty content, starts becomes {0}, and that chunk is skipped as empty.
  if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
  std::vector<ReportChunk> chunks;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : content.size();
    if (end == starts[i]) continue;  // empty content
    ReportChunk chunk;
    chunk.text = content.substr(starts[i], end - starts[i]);
    chunk.is_report = StartsHeaderLine(content, starts[i]);
    if (chunk.is_report) ReadFields(chunk);
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

}  // namespace crash
