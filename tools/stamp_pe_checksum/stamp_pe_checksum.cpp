// stamp_pe_checksum <program file>: writes the standard image checksum of a PE program file
// (what imagehlp's CheckSumMappedFile computes) into its optional header's CheckSum field, for
// the crash reporter's damage check at start. Exit code 0 when stamped, 1 when the file cannot
// be read or written or is no PE image.
//
// The sum: the file's 16-bit little-endian words added with the carry folded back in after
// every word, the CheckSum field itself counted as zero and an odd last byte as a word of its
// own; the folded sum plus the file's length in bytes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kLfanewOffset = 0x3C;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kCheckSumInOptionalHeader = 64;  // the same in PE32 and PE32+

unsigned Byte(const std::string& file, std::size_t at) {
  return static_cast<unsigned char>(file[at]);
}

std::uint32_t Read32(const std::string& file, std::size_t at) {
  return Byte(file, at) | Byte(file, at + 1) << 8 | Byte(file, at + 2) << 16 |
         static_cast<std::uint32_t>(Byte(file, at + 3)) << 24;
}

// Where the CheckSum field lies, if `file` is a PE image.
std::optional<std::size_t> CheckSumOffset(const std::string& file) {
  if (file.size() < kLfanewOffset + 4 || file.compare(0, 2, "MZ") != 0) return std::nullopt;
  const std::size_t pe = Read32(file, kLfanewOffset);
  const std::size_t optional_header = pe + 4 + kFileHeaderSize;
  const std::size_t field = optional_header + kCheckSumInOptionalHeader;
  if (pe > file.size() || field + 4 > file.size()) return std::nullopt;
  if (file.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  const unsigned magic = Byte(file, optional_header) | Byte(file, optional_header + 1) << 8;
  if (magic != 0x10B && magic != 0x20B) return std::nullopt;
  return field;
}

std::uint32_t ImageCheckSum(const std::string& file, std::size_t field) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < file.size(); at += 2) {
    if (at >= field && at < field + 4) continue;
    const unsigned word =
        at + 1 < file.size() ? Byte(file, at) | Byte(file, at + 1) << 8 : Byte(file, at);
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return sum + static_cast<std::uint32_t>(file.size());
}

bool Stamp(const char* path) {
  std::string file;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto field = CheckSumOffset(file);
  if (!field) {
    std::fprintf(stderr, "stamp_pe_checksum: %s is no PE image\n", path);
    return false;
  }
  const std::uint32_t sum = ImageCheckSum(file, *field);
  const char bytes[4] = {static_cast<char>(sum), static_cast<char>(sum >> 8),
                         static_cast<char>(sum >> 16), static_cast<char>(sum >> 24)};
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(*field));
  out.write(bytes, sizeof bytes);
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stamp_pe_checksum <program file>\n");
    return 1;
  }
  return Stamp(argv[1]) ? 0 : 1;
}
