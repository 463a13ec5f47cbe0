#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The checksum slot that the build stamps into the program file. Layout: the 16 marker bytes,
// then the checksum as 8 bytes, little endian. A checksum of 0 means "not stamped".
// The marker is a macro so that the slot's initializer is the program's only copy of it.
#define QUORVEL_CHECKSUM_MARKER "qVrL~cHkSuM~sLoT"

namespace crash {

inline constexpr std::size_t kChecksumMarkerSize = sizeof(QUORVEL_CHECKSUM_MARKER) - 1;
inline constexpr std::size_t kChecksumValueSize = 8;
inline constexpr std::size_t kChecksumSlotSize = kChecksumMarkerSize + kChecksumValueSize;

// Where a program file holds its stored checksum, found in the file handed over a piece at a
// time in order (pieces of any size, so that the file need not be read whole into memory): right
// after the one occurrence of `marker`. Pure.
class ChecksumValueFinder {
 public:
  explicit ChecksumValueFinder(std::string_view marker);  // not empty

  void Add(std::string_view piece);

  // The offset of the stored value in what was added; nothing when the marker is missing,
  // occurs more than once, or leaves no room for the value after it.
  std::optional<std::size_t> Offset() const;
  // The number of bytes added.
  std::size_t Size() const { return size_; }

 private:
  void Found(std::size_t at);

  std::string marker_;
  std::string tail_;  // the last bytes added, one fewer than the marker: a match may start there
  std::size_t size_ = 0;
  std::size_t matches_ = 0;
  std::size_t first_ = 0;  // where the first match starts
};

// The checksum of a program file handed over a piece at a time in order (pieces of any size),
// with the stored value's 8 bytes (at `value_offset`) counted as zeros. Pure.
class FileChecksummer {
 public:
  explicit FileChecksummer(std::size_t value_offset);

  void Add(std::string_view piece);

  // The checksum of what was added, as the whole file. Never 0.
  std::uint64_t Value() const;
  // The value the added bytes hold at `value_offset` (little endian; bytes not added count as 0).
  std::uint64_t StoredValue() const;

 private:
  void AddWord(std::size_t at, std::uint64_t word);

  std::size_t value_offset_;
  std::size_t size_ = 0;      // bytes added
  std::uint64_t hash_;        // of the whole words added
  std::uint64_t stored_ = 0;  // the value's bytes among the whole words
  std::string partial_;       // the added bytes after the last whole word, fewer than 8
};

// The checksum of a whole program file, as FileChecksummer gives it. Never 0. Pure.
std::uint64_t FileChecksum(std::string_view file, std::size_t value_offset);

// The offset of the stored value in a whole program file, as ChecksumValueFinder gives it. Pure.
std::optional<std::size_t> FindChecksumValue(std::string_view file, std::string_view marker);

void WriteChecksumValue(char* file, std::size_t value_offset, std::uint64_t value);

}  // namespace crash
