#pragma once

#include "media/dshow/dshow_api.h"

#include <cstdint>
#include <memory>

#include "media/dshow/com_ptr.h"
#include "media/video_output.h"

namespace media {

// A video output of the graph on DirectShow, with the steps a renderer takes beside another:
// the graph prepares the next file with a second renderer docked in the same window, hidden
// until the file's turn, and hides the renderer of the file before once the next one shows.
class DShowVideoOutput : public VideoOutput {
 public:
  // With a connected input: docks the renderer into `window` as Dock does, but hidden, and
  // keeps it from showing itself when its graph pauses or runs; Dock shows it. Raises
  // EDirectShowException when a step fails.
  virtual void DockHidden(std::uintptr_t window) = 0;
  // With a connected input: hides the renderer's window, which stays docked. Not checked.
  virtual void Hide() = 0;
};

// A video renderer of the graph on DirectShow and the output that drives it; both null when
// the renderer cannot be made.
struct DShowRenderer {
  ComPtr<IBaseFilter> filter;
  std::unique_ptr<DShowVideoOutput> output;
};

// Makes the renderer of one video output. UI thread, with COM initialised.
using RendererMaker = DShowRenderer (*)();

// The standard video renderer with `Output` (constructed from the renderer's filter) driving it.
template <class Output>
DShowRenderer MakeStandardRenderer() {
  DShowRenderer made;
  CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                   made.filter.PutVoid());
  if (made.filter) made.output = std::make_unique<Output>(made.filter.Get());
  return made;
}

// The standard video renderer, docked into a native child window (WindowVideoOutput).
DShowRenderer MakeWindowRenderer();
// The standard video renderer with its window kept hidden: takes every picture in time and
// shows none (NullVideoOutput). DirectShow's Null Renderer would accept the file's raw stream,
// so nothing would be decoded or played at its pace.
DShowRenderer MakeNullRenderer();

}  // namespace media
