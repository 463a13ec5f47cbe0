// stamp_checksum <program file>: writes the checksum of the program file into its checksum
// slot, for the crash reporter's damage check at start. Exit code 0 when stamped, 1 when the
// file cannot be read or written or does not hold exactly one slot.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "crash/file_checksum.h"

namespace {

bool Stamp(const char* path) {
  std::string file;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto value_offset = crash::FindChecksumValue(file, QUORVEL_CHECKSUM_MARKER);
  if (!value_offset) {
    std::fprintf(stderr, "stamp_checksum: %s holds no single checksum slot\n", path);
    return false;
  }
  crash::WriteChecksumValue(file.data(), *value_offset, crash::FileChecksum(file, *value_offset));
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(*value_offset));
  out.write(file.data() + *value_offset, crash::kChecksumValueSize);
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stamp_checksum <program file>\n");
    return 1;
  }
  return Stamp(argv[1]) ? 0 : 1;
}
