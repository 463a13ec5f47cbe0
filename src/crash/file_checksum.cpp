#include "crash/file_checksum.h"

#include <cstring>

namespace crash {

// FNV-1a over 64-bit words rather than bytes: the program file is several megabytes and is
// checked at every start, before the window opens; a word at a time costs an eighth.
std::uint64_t FileChecksum(std::string_view file, std::size_t value_offset) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  const std::size_t value_end = value_offset + kChecksumValueSize;
  std::size_t i = 0;
  for (; i + 8 <= file.size(); i += 8) {
    std::uint64_t word = 0;
    if (i + 8 <= value_offset || i >= value_end) {
      std::memcpy(&word, file.data() + i, 8);  // the bytes in memory order (little-endian)
    } else {
      for (std::size_t b = 0; b < 8; ++b) {
        const std::size_t at = i + b;
        const bool in_value = at >= value_offset && at < value_end;
        const auto byte = in_value ? 0u : static_cast<unsigned char>(file[at]);
        word |= std::uint64_t{byte} << (8 * b);
      }
    }
    hash = (hash ^ word) * kPrime;
  }
  for (; i < file.size(); ++i) {
    const bool in_value = i >= value_offset && i < value_end;
    const unsigned char byte = in_value ? 0 : static_cast<unsigned char>(file[i]);
    hash = (hash ^ byte) * kPrime;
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
