/*
 * Appends text and numbers to a caller's fixed buffer one character at a time. Every method goes
 * through Add, so its capacity check is the only bound, and output past it is dropped.
 */
#include "crash/raw_text.h"

namespace crash {

RawText& RawText::Add(std::string_view text) {
  for (char c : text) {
    if (length_ == capacity_) break;
    buffer_[length_++] = c;
  }
  return *this;
}

RawText& RawText::AddDecimal(long long value) {
  char digits[24];
  int count = 0;
  // Negating in unsigned arithmetic keeps LLONG_MIN workable, since its magnitude
  // 9223372036854775808 does not fit in long long.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  // Digits come out least significant first and are written back in reverse; the do-while makes
  // zero print as "0".
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) Add("-");
  while (count > 0) Add(std::string_view(&digits[--count], 1));
  return *this;
}

RawText& RawText::AddHex(std::uint64_t value, int min_digits) {
  char digits[16];
  int count = 0;
  // Pads with leading zeros up to min_digits; for example, 0xA with min_digits 4 gives "000a".
  do {
    digits[count++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0 || count < min_digits);
  while (count > 0) Add(std::string_view(&digits[--count], 1));
  return *this;
}

RawText& RawText::AddField(std::string_view key, std::string_view value) {
  constexpr std::size_t kKeyWidth = 18;
  Add(key);
  for (std::size_t i = key.size(); i < kKeyWidth; ++i) Add(" ");
  return Add(": ").Add(value).Add("\r\n");
}

}  // namespace crash
