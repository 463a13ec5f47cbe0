#include "media/graph_backend.h"

namespace media {

// A backend that prepares nothing never has RenderPrepared called; a call is a fault of the
// caller, raised as the graph raises any failure.
void GraphBackend::RenderPrepared() {
  throw EDirectShowException(codes::E_FAIL, "No file has been prepared.");
}

}  // namespace media
