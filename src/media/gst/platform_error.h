#pragma once

#include <string>

#include "media/graph_error.h"
#include "media/opening_outcome.h"

typedef struct _GError GError;
typedef struct _GstMessage GstMessage;

namespace media {

// A GStreamer error as the graph reports it: a failure code and GStreamer's own text.
using PlatformError = GraphFailure;

// Maps a GStreamer error to the graph's status codes: the one place that looks into GError.
// Domains and codes without a closer match give E_FAIL; the text is always GStreamer's.
PlatformError MapPlatformError(const GError* error);
// The error or warning that a bus message of either type carries, mapped as above.
PlatformError MessageFailure(GstMessage* message);

}  // namespace media
