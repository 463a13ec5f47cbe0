// Makes the program's address-to-source table (the format is described in
// src/crash/symbols/line_table.h) from the DWARF debug information of a linked program:
//   make_line_table <ELF file with DWARF> <table> <source root> [<Windows program file>]
// Addresses are written as offsets from the load base: the lowest address of the ELF file's
// loaded segments, which is where the module's load address lies at run time; for a Windows
// program, whose debug information is converted to ELF (without segments) first, the image
// base in its PE header. File names below the source root are written relative to it.
#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One code range as offsets from the load base. depth counts inlining levels (0 for a call inlined
// directly into the function), file and line locate the call site, and name indexes names_; a
// function's own range uses only name.
struct Range {
  Dwarf_Addr start, end;
  int depth, file, line, name;
};

struct Function {
  Range range;
  std::vector<Range> inlined;
};

// One line table row as an offset from the base; a line of 0 marks where a sequence ends.
struct Row {
  Dwarf_Addr address;
  int file, line;
};

class Table {
 public:
  Table(std::string root, Dwarf_Addr base, std::string build_id)
      : root_(std::move(root)), base_(base), build_id_(std::move(build_id)) {}

  void AddUnit(Dwarf_Die* unit);
  bool Write(const std::string& path);

 private:
  int FileIndex(const char* path);
  int NameIndex(const std::string& name);
  void AddLines(Dwarf_Die* unit);
  void AddFunctions(Dwarf_Die* parent, Dwarf_Files* files);
  void AddInlined(Dwarf_Die* parent, Dwarf_Files* files, int depth, std::vector<Range>& out);
  // Rejects empty or reversed ranges, ranges starting at 0, and ranges below the base, which would
  // wrap when the base is subtracted.
  bool Covers(Dwarf_Addr start, Dwarf_Addr end) const {
    return start >= base_ && end > start && start != 0;
  }

  std::string root_;
  Dwarf_Addr base_;
  std::string build_id_;
  std::map<std::string, int> file_index_;
  std::vector<std::string> files_;
  std::map<std::string, int> name_index_;
  std::vector<std::string> names_;
  std::vector<Function> functions_;
  std::vector<Row> rows_;
};

// Returns the demangled form, or the name unchanged when it is not a mangled name; the unique_ptr
// frees the demangler's buffer.
std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? text.get() : name;
}

// The _integrate variant also follows abstract origins and specifications, so inlined copies and
// out-of-class definitions find the name given on their declaration.
const char* StringAttribute(Dwarf_Die* die, unsigned name) {
  Dwarf_Attribute attribute;
  return dwarf_attr_integrate(die, name, &attribute) ? dwarf_formstring(&attribute) : nullptr;
}

// Returns -1 for a missing or non-constant attribute.
int NumberAttribute(Dwarf_Die* die, unsigned name) {
  Dwarf_Attribute attribute;
  Dwarf_Word value = 0;
  if (!dwarf_attr_integrate(die, name, &attribute) || dwarf_formudata(&attribute, &value) != 0)
    return -1;
  return static_cast<int>(value);
}

// Linkage names come first because, once demangled, they carry the class and parameter types,
// while DW_AT_name is a bare name.
std::string FunctionName(Dwarf_Die* die) {
  if (const char* linkage = StringAttribute(die, DW_AT_linkage_name)) return Demangle(linkage);
  if (const char* linkage = StringAttribute(die, DW_AT_MIPS_linkage_name)) return Demangle(linkage);
  if (const char* name = StringAttribute(die, DW_AT_name)) return name;
  return "?";
}

// The code ranges of `die`.
std::vector<std::pair<Dwarf_Addr, Dwarf_Addr>> Ranges(Dwarf_Die* die) {
  std::vector<std::pair<Dwarf_Addr, Dwarf_Addr>> ranges;
  Dwarf_Addr base, start, end;
  // dwarf_ranges returns the offset for the next call, 0 when done and -1 on error, so both of the
  // latter end the loop.
  for (ptrdiff_t offset = 0; (offset = dwarf_ranges(die, offset, &base, &start, &end)) > 0;)
    ranges.emplace_back(start, end);
  return ranges;
}

// Each distinct name gets the next index in first-seen order, and duplicates get the same index.
// With root "/src/q/", "/src/q/player/a.cpp" and "../player/a.cpp" both become "player/a.cpp"; a
// null path is written as "?".
int Table::FileIndex(const char* path) {
  std::string name = path ? path : "?";
  if (!root_.empty() && name.starts_with(root_)) name.erase(0, root_.size());
  // Paths the compiler was given relative to the build folder, which lies in the source tree.
  while (name.starts_with("../") || name.starts_with("./")) name.erase(0, name.find('/') + 1);
  const auto [it, added] = file_index_.emplace(name, static_cast<int>(files_.size()));
  if (added) files_.push_back(name);
  return it->second;
}

// Numbers names in first-seen order, as FileIndex numbers files.
int Table::NameIndex(const std::string& name) {
  const auto [it, added] = name_index_.emplace(name, static_cast<int>(names_.size()));
  if (added) names_.push_back(name);
  return it->second;
}

void Table::AddLines(Dwarf_Die* unit) {
  Dwarf_Lines* lines = nullptr;
  std::size_t count = 0;
  // A unit without a line program adds no rows.
  if (dwarf_getsrclines(unit, &lines, &count) != 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    Dwarf_Line* line = dwarf_onesrcline(lines, i);
    Dwarf_Addr address = 0;
    int number = 0;
    bool end_sequence = false;
    // Rows that cannot be read, lie below the base or sit at address 0 are skipped.
    if (dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &number) != 0 ||
        dwarf_lineendsequence(line, &end_sequence) != 0 || address < base_ || address == 0)
      continue;
    const int file = FileIndex(dwarf_linesrc(line, nullptr, nullptr));
    rows_.push_back({address - base_, file, end_sequence ? 0 : number});
  }
}

// Walks parent's children depth first, adding the range of each inlined call to out.
void Table::AddInlined(Dwarf_Die* parent, Dwarf_Files* files, int depth, std::vector<Range>& out) {
  Dwarf_Die child;
  if (dwarf_child(parent, &child) != 0) return;
  do {
    const int tag = dwarf_tag(&child);
    if (tag == DW_TAG_inlined_subroutine) {
      const int call_file = NumberAttribute(&child, DW_AT_call_file);
      // DW_AT_call_file is an index into the unit's file table; without the table or the attribute
      // the file is written as "?".
      const char* file_name =
          files && call_file >= 0 ? dwarf_filesrc(files, call_file, nullptr, nullptr) : nullptr;
      const int file = FileIndex(file_name);
      // A missing call line reads as -1 and is written as 0.
      const int line = std::max(0, NumberAttribute(&child, DW_AT_call_line));
      const int name = NameIndex(FunctionName(&child));
      for (const auto& [start, end] : Ranges(&child)) {
        if (Covers(start, end))
          out.push_back({start - base_, end - base_, depth, file, line, name});
      }
      // Calls inlined into this inlined body are one level deeper.
      AddInlined(&child, files, depth + 1, out);
    } else if (tag == DW_TAG_lexical_block) {
      // Lexical blocks add no frame, so the calls inlined in them keep the same depth.
      AddInlined(&child, files, depth, out);
    }
  } while (dwarf_siblingof(&child, &child) == 0);
}

// Looks for subprograms among parent's children and descends into namespaces, classes and
// structures, where member functions appear; no other kind of child is searched.
void Table::AddFunctions(Dwarf_Die* parent, Dwarf_Files* files) {
  Dwarf_Die child;
  if (dwarf_child(parent, &child) != 0) return;
  do {
    const int tag = dwarf_tag(&child);
    if (tag == DW_TAG_subprogram) {
      const auto ranges = Ranges(&child);
      // In a do-while loop, continue jumps to the sibling step, so a subprogram without code, such
      // as a declaration, is passed over and the walk goes on.
      if (ranges.empty()) continue;
      std::vector<Range> inlined;
      // Inlined ranges are collected once for the whole function and then shared out among its
      // ranges.
      AddInlined(&child, files, 0, inlined);
      const int name = NameIndex(FunctionName(&child));
      for (const auto& [start, end] : ranges) {
        if (!Covers(start, end)) continue;
        Function function{{start - base_, end - base_, 0, 0, 0, name}, {}};
        for (const Range& range : inlined) {
          // Each inlined range goes to the range holding its start, and a function split into
          // several ranges gives one Function per range.
          if (range.start >= function.range.start && range.start < function.range.end)
            function.inlined.push_back(range);
        }
        functions_.push_back(std::move(function));
      }
    } else if (tag == DW_TAG_namespace || tag == DW_TAG_class_type ||
               tag == DW_TAG_structure_type) {
      AddFunctions(&child, files);
    }
  } while (dwarf_siblingof(&child, &child) == 0);
}

// Rows come from the unit's line program; the file table, which may be null, serves only to
// resolve the call files of inlined subroutines.
void Table::AddUnit(Dwarf_Die* unit) {
  AddLines(unit);
  Dwarf_Files* files = nullptr;
  std::size_t count = 0;
  if (dwarf_getsrcfiles(unit, &files, &count) != 0) files = nullptr;
  AddFunctions(unit, files);
}

// Sorts functions by start and keeps one of each start, then writes the header, the build id if
// any, the files, names, functions and rows. Addresses are hexadecimal, while indices, depths and
// line numbers switch to decimal and back.
bool Table::Write(const std::string& path) {
  std::sort(functions_.begin(), functions_.end(),
            [](const Function& a, const Function& b) { return a.range.start < b.range.start; });
  // A function emitted twice (the same code range from two units) is kept once.
  functions_.erase(std::unique(functions_.begin(), functions_.end(),
                               [](const Function& a, const Function& b) {
                                 return a.range.start == b.range.start;
                               }),
                   functions_.end());
  // The sort is stable, so rows at the same address keep the order the units gave them.
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const Row& a, const Row& b) { return a.address < b.address; });
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "quorvel line table 1\n" << std::hex;
  if (!build_id_.empty()) out << "B " << build_id_ << '\n';
  for (const std::string& file : files_) out << "F " << file << '\n';
  for (const std::string& name : names_) out << "N " << name << '\n';
  for (const Function& function : functions_) {
    out << "S " << function.range.start << ' ' << function.range.end << ' ' << std::dec
        << function.range.name << std::hex << '\n';
    for (const Range& range : function.inlined) {
      out << "I " << range.start << ' ' << range.end << ' ' << std::dec << range.depth << ' '
          << range.file << ' ' << range.line << ' ' << range.name << std::hex << '\n';
    }
  }
  // Each row stores the distance from the previous row's address: rows at 0x1000 and 0x1008 are
  // written as "L 1000" and "L 8".
  Dwarf_Addr previous = 0;
  for (const Row& row : rows_) {
    out << "L " << row.address - previous << ' ' << std::dec << row.file << ' ' << row.line
        << std::hex << '\n';
    previous = row.address;
  }
  // Returns false when the file could not be opened or a write failed.
  return static_cast<bool>(out.flush());
}

// The lowest address of the file's loadable segments, page-aligned; 0 when it has none.
Dwarf_Addr LoadBase(Elf* elf) {
  std::size_t count = 0;
  if (elf_getphdrnum(elf, &count) != 0) return 0;
  // Starts at the highest value so that any loadable segment lowers it; it stays there when there
  // is none.
  Dwarf_Addr lowest = ~Dwarf_Addr{0};
  for (std::size_t i = 0; i < count; ++i) {
    GElf_Phdr header;
    // Rounds down to a 4 KiB page: 0x401234 gives 0x401000.
    if (gelf_getphdr(elf, static_cast<int>(i), &header) && header.p_type == PT_LOAD)
      lowest = std::min<Dwarf_Addr>(lowest, header.p_vaddr & ~Dwarf_Addr{0xfff});
  }
  return lowest == ~Dwarf_Addr{0} ? 0 : lowest;
}

// The GNU build id of the ELF file, in hexadecimal; empty if it has none.
std::string BuildId(Elf* elf) {
  std::string id;
  Elf_Scn* section = nullptr;
  // Scans note sections until an id is found, taking the first build id note.
  while (id.empty() && (section = elf_nextscn(elf, section)) != nullptr) {
    GElf_Shdr header;
    if (!gelf_getshdr(section, &header) || header.sh_type != SHT_NOTE) continue;
    Elf_Data* data = elf_getdata(section, nullptr);
    GElf_Nhdr note;
    std::size_t name_at = 0, desc_at = 0;
    for (std::size_t at = 0;
         data && (at = gelf_getnote(data, at, &note, &name_at, &desc_at)) > 0;) {
      // 4 is the size of the note name "GNU" with its terminator.
      if (note.n_type != NT_GNU_BUILD_ID || note.n_namesz != 4) continue;
      const auto* bytes = static_cast<const unsigned char*>(data->d_buf) + desc_at;
      char digits[3];
      for (std::size_t i = 0; i < note.n_descsz; ++i) {
        // Each byte becomes two lowercase hexadecimal digits.
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        id += digits;
      }
      break;
    }
  }
  return id;
}

// A Windows program's build: "pe-", its link time stamp and image size, in hexadecimal.
std::string PeBuildId(const char* path) {
  // Offset 0x3c holds the file offset of the "PE\0\0" signature, and the 20-byte file header
  // follows it.
  std::ifstream in(path, std::ios::binary);
  std::uint32_t header = 0, stamp = 0, size = 0;
  in.seekg(0x3c);
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  in.seekg(header + 4 + 4);  // the file header's TimeDateStamp
  in.read(reinterpret_cast<char*>(&stamp), sizeof stamp);
  in.seekg(header + 4 + 20 + 56);  // the optional header's SizeOfImage
  in.read(reinterpret_cast<char*>(&size), sizeof size);
  char id[40];
  std::snprintf(id, sizeof id, "pe-%08lx-%08lx", static_cast<unsigned long>(stamp),
                static_cast<unsigned long>(size));
  // A failed seek or read leaves the stream failed and gives an empty id. Example: stamp 0x12 and
  // size 0x3000 give "pe-00000012-00003000".
  return in ? id : "";
}

// The image base in the optional header of the PE file at `path`; 0 when it is none.
Dwarf_Addr ImageBase(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::uint32_t header = 0;
  in.seekg(0x3c);
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  char signature[4] = {};
  in.seekg(header);
  in.read(signature, sizeof signature);
  // The optional header follows the 20-byte file header; a PE32+ one holds the base at 24.
  std::uint16_t magic = 0;
  in.seekg(header + 4 + 20);
  in.read(reinterpret_cast<char*>(&magic), sizeof magic);
  std::uint64_t base = 0;
  in.seekg(header + 4 + 20 + 24);
  in.read(reinterpret_cast<char*>(&base), sizeof base);
  // 0x20b is the PE32+ magic, so 32-bit files and files that are not PE yield 0.
  const bool pe = in && std::string(signature, 4) == std::string("PE\0\0", 4) && magic == 0x20b;
  return pe ? base : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes three arguments, with an optional fourth naming the Windows program.
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s <ELF file> <table> <source root> [<PE file>]\n", argv[0]);
    return 2;
  }
  elf_version(EV_CURRENT);
  const int fd = open(argv[1], O_RDONLY);
  Elf* elf = fd < 0 ? nullptr : elf_begin(fd, ELF_C_READ, nullptr);
  Dwarf* dwarf = elf ? dwarf_begin_elf(elf, DWARF_C_READ, nullptr) : nullptr;
  if (!dwarf) {
    std::fprintf(stderr, "%s: no debug information in %s\n", argv[0], argv[1]);
    return 1;
  }
  std::string root = argv[3];
  // A trailing slash makes the stripped names relative: "/src/q" becomes "/src/q/", so
  // "/src/q/a.cpp" is written as "a.cpp".
  if (!root.empty() && !root.ends_with('/')) root += '/';
  // With a PE file, its image base and its PE build id replace those of the ELF file.
  const Dwarf_Addr base = argc == 5 ? ImageBase(argv[4]) : LoadBase(elf);
  if (argc == 5 && base == 0) {
    std::fprintf(stderr, "%s: %s is no 64-bit PE program\n", argv[0], argv[4]);
    return 1;
  }
  Table table(root, base, argc == 5 ? PeBuildId(argv[4]) : BuildId(elf));
  Dwarf_Off offset = 0, next = 0;
  std::size_t header_size = 0;
  // dwarf_nextcu gives each unit's header size, and the unit's DIE follows the header.
  while (dwarf_nextcu(dwarf, offset, &next, &header_size, nullptr, nullptr, nullptr) == 0) {
    Dwarf_Die unit;
    if (dwarf_offdie(dwarf, offset + header_size, &unit)) table.AddUnit(&unit);
    offset = next;
  }
  dwarf_end(dwarf);
  elf_end(elf);
  close(fd);
  // The table holds its own copies of every name and path, so it is written after the DWARF and
  // ELF handles are closed.
  if (!table.Write(argv[2])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
