#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crash {

// Builds text in a fixed buffer without allocating: usable inside a signal handler. Text
// that does not fit is cut off.
class RawText {
 public:
  RawText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  RawText& Add(std::string_view text);
  RawText& AddDecimal(long long value);
  RawText& AddHex(std::uint64_t value, int min_digits = 1);
  // "key<padding>: value" and CR LF, in the layout of a report's fields.
  RawText& AddField(std::string_view key, std::string_view value);

  std::string_view View() const { return {buffer_, length_}; }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace crash
