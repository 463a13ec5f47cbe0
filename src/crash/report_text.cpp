/*
 * Renders one report's text and computes the id that marks repeats of a crash. RenderReport writes
 * the header and the field block, then each section, passing every key, value and section line
 * through SanitizeLine. The blank line before the first section ends the field block, which is
 * where the reader stops looking for fields. CrashId hashes only the parts that stay the same for
 * the same crash, so the count and time never change the id.
 */
#include "crash/report_text.h"

#include <cstdio>

#include "base/one_line_text.h"
#include "crash/report_sections.h"

namespace crash {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kKeyWidth = 18;

std::string Hex(std::uint64_t value, int digits) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%0*llx", digits, static_cast<unsigned long long>(value));
  return buffer;
}

void AddField(std::string& out, std::string_view key, std::string_view value) {
  const std::string name = SanitizeLine(key);
  out += name;
  // Keys shorter than 18 characters are padded so the colons line up. Longer keys are written
  // whole, with no padding.
  out.append(kKeyWidth > name.size() ? kKeyWidth - name.size() : 0, ' ');
  out += ": ";
  out += SanitizeLine(value);
  out += kLineEnd;
}

std::string FormatTime(const std::tm& time) {
  char buffer[80];
  // std::tm counts years from 1900 and months from 0, hence the two corrections.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d, %02d:%02d:%02d", time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  return buffer;
}

void AddSection(std::string& out, std::string_view title, const std::vector<std::string>& lines) {
  // The leading line ending leaves an empty line before each title. The first one ends the field
  // block that ReadFields scans.
  out += kLineEnd;
  out += title;
  out += kLineEnd;
  for (const std::string& line : lines) {
    out += "  ";
    // Section lines are sanitized here, but titles are written as given.
    out += SanitizeLine(line);
    out += kLineEnd;
  }
}

std::string Module(const ReportData& data) {
  return data.crash_stack.empty() ? std::string() : data.crash_stack.front().module;
}

}  // namespace

std::string SanitizeLine(std::string_view text) {
  return base::OneLineText(text);
}

std::uint64_t CrashId(const ReportData& data) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  const auto add = [&](std::string_view part) {
    // The hash XORs each byte into the value, then multiplies. Each part is followed by the 0xFF
    // byte, so moving text from one part to the next changes the result.
    for (unsigned char c : part) hash = (hash ^ c) * 0x100000001b3ULL;
    hash = (hash ^ 0xFF) * 0x100000001b3ULL;  // separator: "ab","c" differs from "a","bc"
  };
  add(data.program);
  add(Module(data));
  add(data.exception_class);
  add(data.file_version);
  for (const StackFrame& frame : data.crash_stack) {
    // Inlined frames repeat their address: the crash stack's addresses alone decide.
    if (!frame.inlined) add(frame.module + "+" + Hex(frame.module_offset, 1));
  }
  return hash;
}

std::string CrashIdText(const ReportData& data) {
  return Hex(CrashId(data), 16);
}

std::string RenderReport(const ReportData& data) {
  std::string out(kReportHeader);
  out += kLineEnd;
  AddField(out, "date/time", FormatTime(data.time));
  AddField(out, "program", data.program);
  AddField(out, "file version", data.file_version);
  AddField(out, "product version", data.product_version);
  AddField(out, "sender", data.sender);
  AddField(out, "exception class", data.exception_class);
  AddField(out, "exception message", data.exception_message);
  for (const ReportField& field : data.exception_context) AddField(out, field.key, field.value);
  AddField(out, "module", Module(data));
  AddField(out, "thread", data.thread);
  AddField(out, kCountField, std::to_string(data.count));
  AddField(out, kCrashIdField, CrashIdText(data));
  std::vector<std::string> stack;
  for (const StackFrame& frame : data.crash_stack) stack.push_back(FrameText(frame));
  AddSection(out, "crash stack:", stack);
  if (data.fault.registers.valid)
    AddSection(out, "registers:", RegisterLines(data.fault.registers));
  if (data.fault.stack.count > 0) AddSection(out, "stack dump:", StackDumpLines(data.fault.stack));
  if (!data.disassembly.empty())
    AddSection(out, "disassembly:", DisassemblyLines(data.disassembly));
  AddSection(out, "threads:", ThreadLines(data.threads));
  AddSection(out, "modules:", data.modules);
  AddSection(out, "processes:", data.processes);
  AddSection(out, "hardware:", data.hardware);
  // Every section ends in a line ending and at least one section is always added, so this cuts
  // exactly the final CR LF.
  out.resize(out.size() - kLineEnd.size());  // no line ending after the last line
  return out;
}

}  // namespace crash
