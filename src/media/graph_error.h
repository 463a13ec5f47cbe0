#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace media {

// A 32-bit status as the graph and its components report it: negative is a failure.
using HRESULT = std::int32_t;

// Status codes the graph reports. Failures keep the well-known DirectShow and Win32 values
// where one fits, so that a report names the same code an engineer would look up.
namespace codes {
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002);
constexpr HRESULT E_READ_FAULT = static_cast<HRESULT>(0x8007001E);
constexpr HRESULT E_OPEN_FAILED = static_cast<HRESULT>(0x8007006E);
constexpr HRESULT E_DISK_FULL = static_cast<HRESULT>(0x80070070);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218);
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022F);
constexpr HRESULT VFW_E_TIMEOUT = static_cast<HRESULT>(0x8004022E);
constexpr HRESULT VFW_E_RUNTIME_ERROR = static_cast<HRESULT>(0x8004020B);
}  // namespace codes

// The exception for a failing status of the graph or one of its components. Its message is
// the status's text followed by " ($<code in upper-case hexadecimal>).". The graph names the
// media file it was working on, apart from the message: empty when there was none.
class EDirectShowException : public std::runtime_error {
 public:
  EDirectShowException(HRESULT code, const std::string& text);
  HRESULT ErrorCode() const { return code_; }
  // The status's text, without the code.
  const std::string& Text() const { return text_; }
  const std::string& MediaFile() const { return media_file_; }
  void SetMediaFile(std::string path) { media_file_ = std::move(path); }

 private:
  HRESULT code_;
  std::string text_;
  std::string media_file_;
};

// Formats the exception's message: "<text> ($80040218)."
std::string FormatDirectShowMessage(HRESULT code, const std::string& text);

// The standard text of a status code, for codes raised without a text of their own.
std::string StatusText(HRESULT code);

// Raises EDirectShowException for a negative `code`, with `text` or else the code's standard
// text; returns the code otherwise.
HRESULT CheckDSError(HRESULT code, const std::string& text = {});

}  // namespace media
