#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The checksum slot that the build stamps into the program file. Layout: the 16 marker bytes,
// then the checksum as 8 bytes, little endian. A checksum of 0 means "not stamped".
// The marker is a macro so that the slot's initializer is the program's only copy of it.
#define QUORVEL_CHECKSUM_MARKER "qVrL~cHkSuM~sLoT"

namespace crash {

inline constexpr std::size_t kChecksumMarkerSize = sizeof(QUORVEL_CHECKSUM_MARKER) - 1;
inline constexpr std::size_t kChecksumValueSize = 8;
inline constexpr std::size_t kChecksumSlotSize = kChecksumMarkerSize + kChecksumValueSize;

// The checksum of a program file's bytes with the stored value's 8 bytes (at `value_offset`)
// counted as zeros. Never 0. Pure.
std::uint64_t FileChecksum(std::string_view file, std::size_t value_offset);

// The offset of the stored value: right after the one occurrence of `marker` in `file`;
// nothing when the marker is missing or occurs more than once. Pure.
std::optional<std::size_t> FindChecksumValue(std::string_view file, std::string_view marker);

std::uint64_t ReadChecksumValue(std::string_view file, std::size_t value_offset);
void WriteChecksumValue(char* file, std::size_t value_offset, std::uint64_t value);

}  // namespace crash
