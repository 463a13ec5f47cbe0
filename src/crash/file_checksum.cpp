#include "crash/file_checksum.h"

#include <algorithm>
#include <cstring>

namespace crash {
namespace {

// FNV-1a over 64-bit words rather than bytes: the program file is several megabytes and is
// checked at every start, before the window opens; a word at a time costs an eighth. The
// words are the file's bytes in memory order (little-endian) from its start; the bytes after
// the last whole word go in one at a time.
constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kPrime = 0x100000001b3ULL;

}  // namespace

ChecksumValueFinder::ChecksumValueFinder(std::string_view marker) : marker_(marker) {}

// A match may start in the tail of what came before and end in this piece; one that lies
// whole in the tail cannot, the tail being one byte shorter than the marker.
void ChecksumValueFinder::Add(std::string_view piece) {
  const std::size_t keep = marker_.size() - 1;
  const std::string seam = tail_ + std::string(piece.substr(0, keep));
  for (std::size_t at = seam.find(marker_); at != std::string::npos && at < tail_.size();
       at = seam.find(marker_, at + 1)) {
    Found(size_ - tail_.size() + at);
  }
  for (std::size_t at = piece.find(marker_); at != std::string_view::npos;
       at = piece.find(marker_, at + 1)) {
    Found(size_ + at);
  }
  size_ += piece.size();
  const std::string joined =
      tail_ + std::string(piece.substr(piece.size() - std::min(piece.size(), keep)));
  tail_ = joined.substr(joined.size() - std::min(joined.size(), keep));
}

void ChecksumValueFinder::Found(std::size_t at) {
  if (matches_++ == 0) first_ = at;
}

std::optional<std::size_t> ChecksumValueFinder::Offset() const {
  if (matches_ != 1) return std::nullopt;
  const std::size_t value = first_ + marker_.size();
  if (value + kChecksumValueSize > size_) return std::nullopt;
  return value;
}

FileChecksummer::FileChecksummer(std::size_t value_offset)
    : value_offset_(value_offset), hash_(kOffsetBasis) {}

// Bytes at the stored value count as zeros, and are kept as the value the file holds.
void FileChecksummer::AddWord(std::size_t at, std::uint64_t word) {
  const std::size_t value_end = value_offset_ + kChecksumValueSize;
  if (at + 8 > value_offset_ && at < value_end) {
    for (std::size_t b = 0; b < 8; ++b) {
      const std::size_t byte_at = at + b;
      if (byte_at < value_offset_ || byte_at >= value_end) continue;
      const std::uint64_t byte = (word >> (8 * b)) & 0xFF;
      stored_ |= byte << (8 * (byte_at - value_offset_));
      word &= ~(std::uint64_t{0xFF} << (8 * b));
    }
  }
  hash_ = (hash_ ^ word) * kPrime;
}

void FileChecksummer::Add(std::string_view piece) {
  while (!piece.empty()) {
    if (partial_.empty() && piece.size() >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, piece.data(), 8);
      AddWord(size_, word);
      size_ += 8;
      piece.remove_prefix(8);
      continue;
    }
    const std::size_t take = std::min(8 - partial_.size(), piece.size());
    partial_.append(piece.substr(0, take));
    piece.remove_prefix(take);
    if (partial_.size() == 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, partial_.data(), 8);
      AddWord(size_, word);
      size_ += 8;
      partial_.clear();
    }
  }
}

std::uint64_t FileChecksummer::Value() const {
  std::uint64_t hash = hash_;
  for (std::size_t i = 0; i < partial_.size(); ++i) {
    const std::size_t at = size_ + i;
    const bool in_value = at >= value_offset_ && at < value_offset_ + kChecksumValueSize;
    const unsigned char byte = in_value ? 0 : static_cast<unsigned char>(partial_[i]);
    hash = (hash ^ byte) * kPrime;
  }
  return hash == 0 ? 1 : hash;
}

std::uint64_t FileChecksummer::StoredValue() const {
  std::uint64_t stored = stored_;
  for (std::size_t i = 0; i < partial_.size(); ++i) {
    const std::size_t at = size_ + i;
    if (at < value_offset_ || at >= value_offset_ + kChecksumValueSize) continue;
    stored |= std::uint64_t{static_cast<unsigned char>(partial_[i])} << (8 * (at - value_offset_));
  }
  return stored;
}

std::uint64_t FileChecksum(std::string_view file, std::size_t value_offset) {
  FileChecksummer checksum(value_offset);
  checksum.Add(file);
  return checksum.Value();
}

std::optional<std::size_t> FindChecksumValue(std::string_view file, std::string_view marker) {
  ChecksumValueFinder finder(marker);
  finder.Add(file);
  return finder.Offset();
}

void WriteChecksumValue(char* file, std::size_t value_offset, std::uint64_t value) {
  for (std::size_t i = 0; i < kChecksumValueSize; ++i) {
    file[value_offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace crash
