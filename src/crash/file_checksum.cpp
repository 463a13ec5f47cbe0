#include "crash/file_checksum.h"

namespace crash {

std::uint64_t FileChecksum(std::string_view file, std::size_t value_offset) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const bool in_value = i >= value_offset && i < value_offset + kChecksumValueSize;
    const unsigned char byte = in_value ? 0 : static_cast<unsigned char>(file[i]);
    hash = (hash ^ byte) * 0x100000001b3ULL;
  }
  return hash == 0 ? 1 : hash;
}

std::optional<std::size_t> FindChecksumValue(std::string_view file, std::string_view marker) {
  const std::size_t first = file.find(marker);
  if (first == std::string_view::npos || file.find(marker, first + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t value = first + marker.size();
  if (value + kChecksumValueSize > file.size()) return std::nullopt;
  return value;
}

std::uint64_t ReadChecksumValue(std::string_view file, std::size_t value_offset) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kChecksumValueSize; ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(file[value_offset + i])} << (8 * i);
  }
  return value;
}

void WriteChecksumValue(char* file, std::size_t value_offset, std::uint64_t value) {
  for (std::size_t i = 0; i < kChecksumValueSize; ++i) {
    file[value_offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace crash
