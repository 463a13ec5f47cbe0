/*
 * Writes the player's diagnostics as lines of the Windows debug output, with every level treated
 * alike, and only when QUORVEL_DEBUG exists in the environment. Each entry point tests Enabled
 * first. It then builds one line through Line, which widens the UTF-8 parts for
 * OutputDebugStringW.
 */
#include "diagnostics/diagnostics.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "base/win32/wide_text.h"

namespace diagnostics {
namespace {

// Read once: without QUORVEL_DEBUG in the environment every function returns at once.
bool Enabled() {
  // The length query with no buffer returns 0 for a missing variable and nonzero otherwise; the
  // static makes it a single read per process.
  static const bool enabled = GetEnvironmentVariableW(L"QUORVEL_DEBUG", nullptr, 0) > 0;
  return enabled;
}

// One line of the system's debug output: "quorvelplayer: <what>: <detail>".
void Line(const char* what, std::string_view detail) {
  std::wstring line = base::Widen(kCategoryName) + L": " + base::Widen(what) + L": " + base::Widen(detail) + L"\n";
  OutputDebugStringW(line.c_str());
}

}  // namespace

void FileTaken(std::string_view path) {
  if (Enabled()) Line("file taken", path);
}

void FileDropped(std::string_view name) {
  if (Enabled()) Line("file dropped, it is gone", name);
}

void FileRendered(std::string_view path) {
  if (Enabled()) Line("file rendered, playing", path);
}

void GraphEvent(std::string_view name, long code, std::uint64_t file, long result,
                std::string_view text) {
  if (!Enabled()) return;
  // snprintf cuts a long name short at 160 bytes instead of overflowing; the event's text is
  // appended afterwards, whole.
  char head[160];
  std::snprintf(head, sizeof head, "%.*s (0x%lX) of file %llu: result 0x%08lX ",
                static_cast<int>(name.size()), name.data(), static_cast<unsigned long>(code),
                static_cast<unsigned long long>(file),
                static_cast<unsigned long>(result) & 0xFFFFFFFFul);
  Line("event", std::string(head) + std::string(text));
}

void Rescan(std::string_view folder, std::size_t files) {
  if (Enabled()) Line("rescan", std::string(folder) + ": " + std::to_string(files) + " files");
}

void ReportWritten(std::string_view path) {
  if (Enabled()) Line("report written", path);
}

void ReportNotStored(std::string_view path) {
  if (Enabled()) Line("report not stored, it is lost", path);
}

}  // namespace diagnostics
