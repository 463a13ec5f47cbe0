#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crash {

// A place in the program's source: the function and the line that code was compiled from.
struct SourcePlace {
  std::string function;  // demangled, e.g. "TfrmQuorvelPlayer::DoPlay()"
  std::string file;      // relative to the source tree for the program's own files
  int line = 0;          // 0 when unknown
  bool operator==(const SourcePlace&) const = default;
};

// The program's address-to-source table, made from its debug information when it is built
// (tools/make_line_table) and shipped beside the program file, which itself carries no debug
// information. Addresses are offsets from the program's load address. The text format, one
// record a line, with numbers that index the F and N records:
//
//   quorvel line table 1
//   B <build id>                                     the build of the program it was made from
//   F <source file>                                  files, numbered from 0 in order
//   N <function name>                                names, numbered from 0 in order
//   S <start> <end> <name>                           a function's code range [start, end)
//   I <start> <end> <depth> <file> <line> <name>     code of <name> inlined into the function
//                                                    above, called from <file>:<line>
//   L <step> <file> <line>                           code from the previous row's address plus
//                                                    <step> on comes from that line; line 0
//                                                    ends a run of code. Rows by address.
//
// Only <start>, <end> and <step> are hexadecimal.
//
// Immutable once loaded; any thread.
class LineTable {
 public:
  // The table in `text`; nullopt when it is not one.
  static std::optional<LineTable> Parse(std::string_view text);
  // The table in the file at `path`; nullopt when it is missing or not a table.
  static std::optional<LineTable> Load(const std::string& path);

  // The code at `offset`: the innermost inlined function first, with the line of `offset`
  // itself, then each function it was inlined into at the line of the call, ending with the
  // function that holds the code. Empty when no function of the table holds it.
  std::vector<SourcePlace> Lookup(std::uintptr_t offset) const;

  // The start of the function that holds `offset`, or nullopt.
  std::optional<std::uintptr_t> FunctionStart(std::uintptr_t offset) const;

  // The build of the program the table was made from (see ProgramBuildId); empty if unknown.
  const std::string& BuildId() const { return build_id_; }

 private:
  struct Range {
    std::uintptr_t start, end;
    int depth, file, line;  // an inlined range's nesting and where it was called from
    int name;
  };
  struct Function {
    Range range;
    std::vector<Range> inlined;
  };
  struct Row {
    std::uintptr_t address;
    int file, line;
  };

  const Function* FunctionAt(std::uintptr_t offset) const;
  const Row* RowAt(std::uintptr_t offset) const;
  std::string FileName(int file) const;
  std::string Name(int name) const;

  std::string build_id_;
  std::vector<std::string> files_;
  std::vector<std::string> names_;
  std::vector<Function> functions_;  // by start
  std::vector<Row> rows_;            // by address
};

// The table of the program file at `program_file`: "<program_file>.lines".
std::string LineTablePath(const std::string& program_file);

}  // namespace crash
