/*
 * Translates GStreamer errors into the graph's status codes. The domain picks the table and the
 * code picks the entry. GStreamer's message is kept as the text, or the code's StatusText when the
 * message is empty.
 */
#include "media/gst/platform_error.h"

#include <gst/gst.h>

namespace media {
namespace {

HRESULT MapResourceError(int code) {
  switch (code) {
    case GST_RESOURCE_ERROR_NOT_FOUND: return codes::E_FILE_NOT_FOUND;
    case GST_RESOURCE_ERROR_NOT_AUTHORIZED: return codes::E_ACCESSDENIED;
    case GST_RESOURCE_ERROR_OPEN_READ:
    case GST_RESOURCE_ERROR_OPEN_READ_WRITE: return codes::E_OPEN_FAILED;
    case GST_RESOURCE_ERROR_READ:
    case GST_RESOURCE_ERROR_SEEK: return codes::E_READ_FAULT;
    case GST_RESOURCE_ERROR_NO_SPACE_LEFT: return codes::E_DISK_FULL;
    default: return codes::E_FAIL;
  }
}

HRESULT MapStreamError(int code) {
  switch (code) {
    case GST_STREAM_ERROR_TYPE_NOT_FOUND:
    case GST_STREAM_ERROR_WRONG_TYPE: return codes::VFW_E_UNSUPPORTED_STREAM;
    case GST_STREAM_ERROR_CODEC_NOT_FOUND: return codes::VFW_E_CANNOT_RENDER;
    case GST_STREAM_ERROR_DEMUX:
    case GST_STREAM_ERROR_FORMAT: return codes::VFW_E_INVALID_FILE_FORMAT;
    case GST_STREAM_ERROR_DECODE: return codes::VFW_E_RUNTIME_ERROR;
    default: return codes::E_FAIL;
  }
}

}  // namespace

PlatformError MapPlatformError(const GError* error) {
  // With no error at all, both the code and the text are E_FAIL's.
  if (error == nullptr) return {codes::E_FAIL, StatusText(codes::E_FAIL)};
  PlatformError mapped{codes::E_FAIL, error->message != nullptr ? error->message : ""};
  if (error->domain == GST_RESOURCE_ERROR) {
    mapped.Code = MapResourceError(error->code);
  } else if (error->domain == GST_STREAM_ERROR) {
    mapped.Code = MapStreamError(error->code);
  } else if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) {
    mapped.Code = codes::VFW_E_CANNOT_RENDER;
  }
  // For example, a NOT_FOUND resource error with an empty message gives E_FILE_NOT_FOUND with that
  // code's StatusText.
  if (mapped.Text.empty()) mapped.Text = StatusText(mapped.Code);
  return mapped;
}

PlatformError MessageFailure(GstMessage* message) {
  GError* error = nullptr;
  // Warnings and errors are parsed by different calls. The GError is freed once mapped, because
  // the mapped text is a std::string copy.
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING) {
    gst_message_parse_warning(message, &error, nullptr);
  } else {
    gst_message_parse_error(message, &error, nullptr);
  }
  PlatformError mapped = MapPlatformError(error);
  if (error != nullptr) g_error_free(error);
  return mapped;
}

}  // namespace media
