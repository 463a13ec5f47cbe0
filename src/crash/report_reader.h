#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crash {

// One piece of a report file: a report (it starts with the report header line) or text that
// is not one (whatever stood before the first header: foreign text, a damaged start).
struct ReportChunk {
  std::string_view text;  // the chunk's exact bytes, separator included
  bool is_report = false;
  std::string crash_id;  // the report's "crash id" field; empty when missing
  int count = 1;         // the report's "count" field; 1 when missing or invalid
};

// Splits a report file's content into chunks. Never fails and loses nothing: the chunks'
// texts, joined in order, give back `content` byte for byte, whatever it holds (truncated
// reports, foreign text, invalid UTF-8, NUL bytes). Pure; the chunks point into `content`.
std::vector<ReportChunk> SplitReports(std::string_view content);

}  // namespace crash
