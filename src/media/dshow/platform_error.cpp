/*
 * Reads each platform text into a 256-character buffer, strips trailing whitespace and narrows it;
 * an empty text, or one containing the code's eight hex digits, falls through to the next source.
 */
#include "media/dshow/platform_error.h"
#include "media/dshow/dshow_api.h"

#include <cctype>
#include <cstdio>
#include <cwctype>

#include "base/win32/wide_text.h"

namespace media {
namespace {

// 255 characters and the terminating NUL: the longest text the graph reports.
constexpr DWORD kTextCapacity = 256;

std::string Trimmed(const wchar_t* text, DWORD length) {
  while (length > 0 && std::iswspace(text[length - 1])) --length;
  return base::Narrow(std::wstring_view(text, length));
}

// A text such as "Error: 0x80040218" names the code and nothing else.
bool OnlyRepeatsCode(const std::string& text, HRESULT code) {
  // Eight hex digits and the NUL; the text is lowercased so that the match ignores case.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(code));
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(hex) != std::string::npos;
}

std::string DirectShowText(HRESULT code) {
  wchar_t text[kTextCapacity] = {};
  const DWORD length = AMGetErrorTextW(code, text, kTextCapacity);
  // A length at or past the capacity cannot be a complete terminated text, so it counts as none
  // and the system's table is tried.
  return Trimmed(text, length < kTextCapacity ? length : 0);
}

std::string SystemText(HRESULT code) {
  wchar_t text[kTextCapacity] = {};
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, kTextCapacity, nullptr);
  return Trimmed(text, length);
}

}  // namespace

std::string PlatformErrorText(HRESULT code) {
  for (auto source : {DirectShowText, SystemText}) {
    std::string text = source(code);
    if (!text.empty() && !OnlyRepeatsCode(text, code)) return text;
  }
  return StatusText(code);
}

HRESULT CheckPlatform(HRESULT code) {
  // Any negative status fails; success codes such as S_FALSE are returned unchanged.
  if (code < 0) throw EDirectShowException(code, PlatformErrorText(code));
  return code;
}

}  // namespace media
