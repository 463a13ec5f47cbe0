/*
 * Converts between the program's UTF-8 and the UTF-16 that Win32 takes. Each direction makes two
 * calls: one to measure, one to fill a string of exactly that size.
 */
#include "base/win32/wide_text.h"

#include <windows.h>

namespace base {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With no output buffer, the call returns only the length needed in UTF-16 units. That length
  // sizes the string the second call fills.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Measures the UTF-8 length in bytes first, exactly as Widen does for UTF-16.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

bool WidenInto(const char* text, wchar_t* out, std::size_t capacity) {
  // A length of -1 converts through the terminating NUL, so the output ends in one.
  // MB_ERR_INVALID_CHARS and a too-small buffer both make the call return 0, which gives false.
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out,
                             static_cast<int>(capacity)) > 0;
}

}  // namespace base
