#pragma once

#include "media/dshow/dshow_api.h"

#include "media/dshow/renderer_maker.h"

namespace media {

// The video output of no display: DirectShow's standard video renderer with its window kept
// hidden, so that the pictures are taken in time (files play at their own pace) and nothing
// is shown. DirectShow's null renderer would not do: it accepts any stream, so RenderFile,
// which tries the filters in the graph first, would hand it the file's raw bytes and nothing
// would ever play. Placing and exposing do nothing; its input is connected as the real one's
// would be, so that the video window takes the same steps. UI thread only.
class NullVideoOutput : public DShowVideoOutput {
 public:
  // `renderer`: the standard video renderer, borrowed; it outlives the output.
  explicit NullVideoOutput(IBaseFilter* renderer) : renderer_(renderer) {}

  // Docks nowhere: once a file's picture reaches the renderer (its window control answers only
  // then), its window is kept from showing itself when the graph runs. Raises
  // EDirectShowException when that fails.
  bool Dock(std::uintptr_t) override;
  void Place(framework::TSize) override {}
  void Expose() override {}
  bool InputConnected() const override;
  void Undock() override;
  // Hidden at any rate.
  void DockHidden(std::uintptr_t window) override { Dock(window); }
  void Hide() override {}

 private:
  IBaseFilter* renderer_;
};

}  // namespace media
