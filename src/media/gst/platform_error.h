#pragma once

#include <string>

#include "media/graph_error.h"

typedef struct _GError GError;

namespace media {

// A GStreamer error as the graph reports it: a failure code and GStreamer's own text.
struct PlatformError {
  HRESULT Code = codes::E_FAIL;
  std::string Text;
};

// Maps a GStreamer error to the graph's status codes: the one place that looks into GError.
// Domains and codes without a closer match give E_FAIL; the text is always GStreamer's.
PlatformError MapPlatformError(const GError* error);

}  // namespace media
