/*
 * Pin helpers over one filter: ForEachPin walks the filter's pin enumerator, and the other helpers
 * use it to test for connections or to cut them through the graph that holds the filter.
 */
#include "media/dshow/pins.h"

#include "media/dshow/com_ptr.h"
#include "media/dshow/platform_error.h"

namespace media {

void ForEachPin(IBaseFilter* filter, const std::function<void(IPin*)>& visit) {
  ComPtr<IEnumPins> pins;
  // A filter whose pins cannot be enumerated counts as having none, so nothing is visited.
  if (FAILED(filter->EnumPins(pins.Put()))) return;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.Put(), nullptr) == S_OK) visit(pin.Get());
}

bool AnyPinConnected(IBaseFilter* filter) {
  bool connected = false;
  ForEachPin(filter, [&](IPin* pin) {
    ComPtr<IPin> peer;
    if (pin->ConnectedTo(peer.Put()) == S_OK) connected = true;
  });
  return connected;
}

void DisconnectPins(IFilterGraph* graph, IBaseFilter* filter) {
  ForEachPin(filter, [&](IPin* pin) {
    ComPtr<IPin> peer;
    if (pin->ConnectedTo(peer.Put()) != S_OK) return;
    // Both ends are cut, the peer's pin first, then this one.
    CheckPlatform(graph->Disconnect(peer.Get()));
    CheckPlatform(graph->Disconnect(pin));
  });
}

void StopAndDisconnect(IBaseFilter* filter) {
  CheckPlatform(filter->Stop());
  FILTER_INFO info{};
  if (FAILED(filter->QueryFilterInfo(&info)) || info.pGraph == nullptr) return;
  ComPtr<IFilterGraph> graph;
  *graph.Put() = info.pGraph;  // QueryFilterInfo handed over a reference
  DisconnectPins(graph.Get(), filter);
}

}  // namespace media
