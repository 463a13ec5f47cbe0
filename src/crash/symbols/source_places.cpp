#include "crash/symbols/source_places.h"

namespace crash {
namespace {

std::string SourceText(const SourcePlace& place) {
  if (place.line == 0) return place.file;
  return place.file + ":" + std::to_string(place.line);
}

// Code of the program's own source tree is named by relative paths; the libraries' headers
// (the C++ library's templates) by absolute ones.
bool IsOwnSource(const std::string& file) {
  return !file.empty() && file.front() != '/' && file.find(':') == std::string::npos;
}

// `frame` and the frames inlined at its address, innermost first. Library code inlined there
// is left out: the innermost own frame's line is then the line that called into it.
void AddResolved(const StackFrame& frame, const LineTable& table, bool exact,
                 std::vector<StackFrame>& out) {
  const std::uintptr_t lookup = exact ? frame.module_offset : frame.module_offset - 1;
  const std::vector<SourcePlace> places = table.Lookup(lookup);
  if (places.empty()) {
    out.push_back(frame);
    return;
  }
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    if (!IsOwnSource(places[i].file)) continue;
    StackFrame inlined = frame;
    inlined.function = places[i].function;
    inlined.function_offset = 0;
    inlined.source = SourceText(places[i]);
    inlined.inlined = true;
    out.push_back(std::move(inlined));
  }
  StackFrame outer = frame;
  outer.function = places.back().function;
  if (const auto start = table.FunctionStart(lookup)) {
    outer.function_offset = frame.module_offset - *start;
  }
  outer.source = SourceText(places.back());
  out.push_back(std::move(outer));
}

}  // namespace

std::vector<StackFrame> AddSourcePlaces(const std::vector<StackFrame>& frames,
                                        const LineTable& table, const std::string& module,
                                        bool first_is_exact) {
  std::vector<StackFrame> out;
  out.reserve(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].module != module || frames[i].module_offset == 0) {
      out.push_back(frames[i]);
      continue;
    }
    AddResolved(frames[i], table, first_is_exact && i == 0, out);
  }
  return out;
}

}  // namespace crash
