/*
 * Formats the sections of a report below the field block as lists of lines, without indent or line
 * endings; the caller adds both. Each function turns one part of ReportData into lines, and all
 * hex values go through Hex.
 */
#include "crash/report_sections.h"

#include <cstdio>

namespace crash {
namespace {

std::string Hex(std::uint64_t value, int digits) {
  char buffer[24];
  // '*' takes `digits` as the minimum width: 16 zero-pads addresses to full width, while 1 prints
  // offsets with no padding.
  std::snprintf(buffer, sizeof buffer, "%0*llx", digits, static_cast<unsigned long long>(value));
  return buffer;
}

constexpr int kPerLine = 4;

}  // namespace

std::string FrameText(const StackFrame& frame) {
  std::string line;
  if (frame.inlined) {
    line = "  inlined " + frame.function;
  } else {
    line = Hex(frame.address, 16) + " ";
    line += frame.module.empty() ? "?" : frame.module;
    // A frame with no function name still shows its module offset.
    line += "+0x" + Hex(frame.module_offset, 1);
    if (!frame.function.empty())
      line += " " + frame.function + "+0x" + Hex(frame.function_offset, 1);
  }
  if (!frame.source.empty()) line += " (" + frame.source + ")";
  return line;
}

std::vector<std::string> RegisterLines(const CpuState& registers) {
  std::vector<std::string> lines;
  if (!registers.valid) return lines;
  std::string line;
  for (int i = 0; i < kCpuRegisterCount; ++i) {
    std::string name = kCpuRegisterNames[i];
    // resize pads short names to seven columns, and also cuts longer ones to seven, so the values
    // stay in columns.
    name.resize(7, ' ');
    if (!line.empty()) line += "  ";
    line += name + Hex(registers.values[i], 16);
    // A line is flushed after every fourth register, and after the last one so that a short final
    // line is not lost.
    if ((i + 1) % kPerLine == 0 || i + 1 == kCpuRegisterCount) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  return lines;
}

std::vector<std::string> StackDumpLines(const StackDump& dump) {
  std::vector<std::string> lines;
  for (int i = 0; i < dump.count; i += kPerLine) {
    // Each line's address advances by 8 bytes per word, so the line starting at word 4 is labelled
    // address + 32.
    std::string line = Hex(dump.address + i * sizeof(std::uint64_t), 16) + ":";
    for (int j = i; j < dump.count && j < i + kPerLine; ++j) line += " " + Hex(dump.words[j], 16);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> DisassemblyLines(const std::vector<DisassemblyLine>& lines) {
  std::vector<std::string> out;
  for (const DisassemblyLine& line : lines) {
    // The unmarked prefix has the same width as "=> ", so every address starts in the same column.
    out.push_back((line.crash ? "=> " : "   ") + Hex(line.address, 16) + "  " + line.text);
  }
  return out;
}

std::vector<std::string> ThreadLines(const std::vector<ThreadReport>& threads) {
  std::vector<std::string> lines;
  for (const ThreadReport& thread : threads) {
    lines.push_back(thread.note.empty() ? thread.thread : thread.thread + " (" + thread.note + ")");
    // An inlined frame's text already starts with two spaces, so it lands two columns deeper than
    // the frame it belongs to.
    for (const StackFrame& frame : thread.stack) lines.push_back("  " + FrameText(frame));
  }
  return lines;
}

}  // namespace crash
