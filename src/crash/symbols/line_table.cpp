/*
 * Turns the line-table text into function ranges and address rows and answers offset lookups by
 * binary search over both. Load reads the file whole and hands it to Parse; a wrong first line, an
 * unknown record letter or a bad number rejects the whole table. Lookup finds the function holding
 * an offset, the inlined ranges that cover it and the row giving its line, then lists the places
 * innermost first.
 */
#include "crash/symbols/line_table.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace crash {
namespace {

// Must be the exact first line; anything else makes Parse fail.
constexpr std::string_view kMagic = "quorvel line table 1";

// Reads the fields of one record from the front of `line`.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}

  bool Hex(std::uintptr_t& value) { return Number(value, 16); }
  bool Decimal(int& value) { return Number(value, 10); }
  // Everything left, which may hold spaces.
  std::string Rest() const { return std::string(rest_); }

 private:
  template <typename T>
  bool Number(T& value, int base) {
    // from_chars accepts no leading space, so the one space after each number is dropped here; two
    // spaces between fields would make the next number fail.
    const auto [end, error] =
        std::from_chars(rest_.data(), rest_.data() + rest_.size(), value, base);
    if (error != std::errc()) return false;
    rest_.remove_prefix(end - rest_.data());
    if (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    return true;
  }

  std::string_view rest_;
};

}  // namespace

std::string LineTablePath(const std::string& program_file) {
  return program_file + ".lines";
}

// Read in one go: a table is megabytes, and a stream's small reads are slow on some systems.
// The path is UTF-8, also where the system's narrow paths are not.
std::optional<LineTable> LineTable::Load(const std::string& path) {
  const std::filesystem::path file(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  // An empty file, or tellg failing with -1, counts as no table.
  if (size <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return std::nullopt;
  return Parse(text);
}

std::optional<LineTable> LineTable::Parse(std::string_view text) {
  LineTable table;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line need not end with a newline; a blank line inside the text fails the check
    // below, being shorter than two characters.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first) {
      if (line != kMagic) return std::nullopt;
      first = false;
      continue;
    }
    if (line.size() < 2 || line[1] != ' ') return std::nullopt;
    Fields fields(line.substr(2));
    Range range{};
    bool ok = true;
    switch (line[0]) {
      case 'B':
        table.build_id_ = fields.Rest();
        break;
      case 'F':
        table.files_.push_back(fields.Rest());
        break;
      case 'N':
        table.names_.push_back(fields.Rest());
        break;
      case 'S':
        ok = fields.Hex(range.start) && fields.Hex(range.end) && fields.Decimal(range.name);
        table.functions_.push_back({range, {}});
        break;
      case 'I':
        ok = !table.functions_.empty() && fields.Hex(range.start) && fields.Hex(range.end) &&
             fields.Decimal(range.depth) && fields.Decimal(range.file) &&
             fields.Decimal(range.line) && fields.Decimal(range.name);
        if (ok) table.functions_.back().inlined.push_back(range);
        break;
      case 'L': {
        Row row{};
        std::uintptr_t step = 0;
        ok = fields.Hex(step) && fields.Decimal(row.file) && fields.Decimal(row.line);
        // Addresses accumulate: steps 10 and 4 give rows at 0x10 and 0x14, so rows stay in file
        // order, which RowAt's binary search relies on.
        row.address = (table.rows_.empty() ? 0 : table.rows_.back().address) + step;
        table.rows_.push_back(row);
        break;
      }
      default:
        ok = false;
    }
    if (!ok) return std::nullopt;
  }
  // Empty text fails, while a text holding only the magic line is an empty, valid table.
  if (first) return std::nullopt;
  const auto by_start = [](const Function& a, const Function& b) {
    return a.range.start < b.range.start;
  };
  std::stable_sort(table.functions_.begin(), table.functions_.end(), by_start);
  return table;
}

const LineTable::Function* LineTable::FunctionAt(std::uintptr_t offset) const {
  auto after = std::upper_bound(
      functions_.begin(), functions_.end(), offset,
      [](std::uintptr_t value, const Function& function) { return value < function.range.start; });
  if (after == functions_.begin()) return nullptr;
  const Function& function = *std::prev(after);
  // With functions [0x100, 0x180) and [0x200, 0x240), offset 0x1a0 lands after the first start but
  // past its end, so the gap gives null.
  return offset < function.range.end ? &function : nullptr;
}

const LineTable::Row* LineTable::RowAt(std::uintptr_t offset) const {
  auto after =
      std::upper_bound(rows_.begin(), rows_.end(), offset,
                       [](std::uintptr_t value, const Row& row) { return value < row.address; });
  if (after == rows_.begin()) return nullptr;
  const Row& row = *std::prev(after);
  return row.line > 0 ? &row : nullptr;
}

std::string LineTable::FileName(int file) const {
  // An index out of range, negative or too large, reads as "?" instead of failing the lookup.
  return file >= 0 && static_cast<std::size_t>(file) < files_.size() ? files_[file] : "?";
}

std::string LineTable::Name(int name) const {
  return name >= 0 && static_cast<std::size_t>(name) < names_.size() ? names_[name] : "?";
}

std::vector<SourcePlace> LineTable::Lookup(std::uintptr_t offset) const {
  const Function* function = FunctionAt(offset);
  if (!function) return {};
  std::vector<const Range*> chain;  // outermost first
  for (const Range& range : function->inlined) {
    if (offset >= range.start && offset < range.end) chain.push_back(&range);
  }
  std::stable_sort(chain.begin(), chain.end(),
                   [](const Range* a, const Range* b) { return a->depth < b->depth; });
  const Row* row = RowAt(offset);
  std::string file = row ? FileName(row->file) : std::string();
  int line = row ? row->line : 0;
  std::vector<SourcePlace> places;
  // Walking from the innermost range, each place takes the file and line carried so far, then
  // hands its own call site outward: H inlined in G inlined in F, with row c.cc:30, H's call site
  // b.cc:20 and G's a.cc:10, gives H at c.cc:30, G at b.cc:20, F at a.cc:10.
  for (auto inner = chain.rbegin(); inner != chain.rend(); ++inner) {
    places.push_back({Name((*inner)->name), file, line});
    file = FileName((*inner)->file);
    line = (*inner)->line;
  }
  places.push_back({Name(function->range.name), file, line});
  return places;
}

std::optional<std::uintptr_t> LineTable::FunctionStart(std::uintptr_t offset) const {
  const Function* function = FunctionAt(offset);
  if (!function) return std::nullopt;
  return function->range.start;
}

}  // namespace crash
