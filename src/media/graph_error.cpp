/*
 * Builds the graph's failure reports: CheckDSError raises an EDirectShowException for a negative
 * status, taking StatusText's standard text when it is given none, and the exception's message is
 * formed by FormatDirectShowMessage.
 */
#include "media/graph_error.h"

#include <cstdio>

namespace media {

EDirectShowException::EDirectShowException(HRESULT code, const std::string& text)
    : std::runtime_error(FormatDirectShowMessage(code, text)), code_(code), text_(text) {}

std::string FormatDirectShowMessage(HRESULT code, const std::string& text) {
  char hex[16];
  // The cast prints a failure by its 32-bit pattern, not as a signed value: E_FAIL gives
  // "80004005"; eight digits and the terminator fit in the buffer.
  std::snprintf(hex, sizeof hex, "%X", static_cast<std::uint32_t>(code));
  // For VFW_E_TIMEOUT with its standard text this yields "A time-out has expired. ($8004022E)."
  return text + " ($" + hex + ").";
}

std::string StatusText(HRESULT code) {
  using namespace codes;
  switch (code) {
    case S_OK:
      return "No error.";
    case E_FAIL:
      return "Unspecified error";
    case E_INVALIDARG:
      return "The parameter is incorrect.";
    case E_ACCESSDENIED:
      return "Access is denied.";
    case E_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case E_READ_FAULT:
      return "The system cannot read from the specified device.";
    case E_OPEN_FAILED:
      return "The system cannot open the device or file specified.";
    case E_DISK_FULL:
      return "There is not enough space on the disk.";
    case E_OUTOFMEMORY:
      return "Not enough memory resources are available to complete this operation.";
    case VFW_E_CANNOT_RENDER:
      return "No combination of filters could be found to render the stream.";
    case VFW_E_NOT_CONNECTED:
      return "The operation cannot be performed because the pins are not connected.";
    case VFW_E_UNSUPPORTED_STREAM:
      return "Cannot play back the file. The format is not supported.";
    case VFW_E_INVALID_FILE_FORMAT:
      return "The file format is invalid.";
    case VFW_E_TIMEOUT:
      return "A time-out has expired.";
    case VFW_E_RUNTIME_ERROR:
      return "A run-time error occurred.";
    // Any code not listed here, success or failure, gets this text.
    default:
      return "Unknown error";
  }
}

HRESULT CheckDSError(HRESULT code, const std::string& text) {
  // HRESULT is signed, so every failure code is negative; zero and positive codes are returned
  // unchanged.
  if (code < 0) throw EDirectShowException(code, text.empty() ? StatusText(code) : text);
  return code;
}

}  // namespace media
