#pragma once

#include "media/dshow/dshow_api.h"

#include <functional>

namespace media {

// Calls `visit` with each pin of `filter`, in the filter's order. UI thread.
void ForEachPin(IBaseFilter* filter, const std::function<void(IPin*)>& visit);

// Whether any pin of `filter` is connected to another filter's pin.
bool AnyPinConnected(IBaseFilter* filter);

// Cuts every connection of `filter`'s pins, at both ends, through `graph` (the filter graph
// reconnects nothing on its own then). The filter must be stopped. Raises
// EDirectShowException for the first cut that fails.
void DisconnectPins(IFilterGraph* graph, IBaseFilter* filter);

// Stops `filter` and cuts its pins' connections in the graph that holds it. Raises
// EDirectShowException when the stop or a cut fails.
void StopAndDisconnect(IBaseFilter* filter);

}  // namespace media
