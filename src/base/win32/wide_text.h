#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Texts and paths inside the program are UTF-8; the W functions of Win32 and COM take UTF-16.
// These convert at that boundary. A unit that is not valid in its encoding becomes U+FFFD, so
// bad input never stops a conversion. Any thread.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// Widen into a fixed buffer, NUL-terminated, without allocating (a fault filter uses it).
// False when it does not fit or `text` is no valid NUL-terminated UTF-8.
bool WidenInto(const char* text, wchar_t* out, std::size_t capacity);

}  // namespace base
