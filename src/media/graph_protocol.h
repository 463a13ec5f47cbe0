#pragma once

#include <cstdint>
#include <string>

#include "media/graph_error.h"

namespace media {

class GraphBackend;
class GraphFilter;

// Control operations of the graph as its listeners are told of them.
enum class TControlEvent { ceActive, ceStop, ceFileRendering, ceFileRendered, cePlay };

// Event codes the graph reports.
constexpr long EC_COMPLETE = 0x01;            // every stream of the file has ended
constexpr long EC_ERROR_STILLPLAYING = 0x08;  // an error occurred while the file plays
constexpr long EC_PALETTE_CHANGED = 0x09;     // the renderer must be placed again
constexpr long EC_USER = 0x8000;
constexpr long EC_WARNING = EC_USER + 1;      // the platform warns; playback goes on

// The event code's name, for diagnostics.
constexpr const char* EventCodeName(long code) {
  switch (code) {
    case EC_COMPLETE:
      return "EC_COMPLETE";
    case EC_ERROR_STILLPLAYING:
      return "EC_ERROR_STILLPLAYING";
    case EC_PALETTE_CHANGED:
      return "EC_PALETTE_CHANGED";
    case EC_WARNING:
      return "EC_WARNING";
    default:
      return "EC_USER";
  }
}

// One event of the graph. `File` is the number of the file it belongs to; an event of a file
// that is no longer in the graph is stale and is dropped.
struct TGraphEvent {
  long Code = 0;
  HRESULT Param1 = codes::S_OK;
  std::string Text;
  std::uint64_t File = 0;
};

// A component that contributes a filter to the graph. The graph asks for the filter when it
// is activated and keeps it, under MemberName(), until it is deactivated; ClearGraph leaves
// it in the graph, unlinked. All calls come on the UI thread.
class TGraphMember {
 public:
  virtual ~TGraphMember() = default;
  virtual const std::string& MemberName() const = 0;
  // Has `backend` make the member's filter; null when it has none. The backend owns it.
  virtual GraphFilter* PrepareFilter(GraphBackend& backend) = 0;
  // The filter it holds now; null when it has none.
  virtual GraphFilter* Filter() const = 0;
  virtual void FilterAdded() {}
  virtual void PrepareRemoval() {}
  // Forgets the filter: the backend has dropped it.
  virtual void FilterRemoved() = 0;
  // The graph component is being destroyed: forget it.
  virtual void GraphDestroyed() = 0;
};

// A component that is told of the graph's control operations and events, on the UI thread.
class TGraphListener {
 public:
  virtual ~TGraphListener() = default;
  virtual void ControlEvents(TControlEvent event, int param) = 0;
  virtual void GraphEvents(const TGraphEvent& event) = 0;
};

}  // namespace media
