#pragma once

#include "media/dshow/dshow_api.h"

#include "media/dshow/com_ptr.h"
#include "media/dshow/renderer_maker.h"

namespace media {

// The video output into a native child window: DirectShow's standard video renderer, whose
// own window is docked into the child through its window control (IVideoWindow). The
// renderer's window control only answers while its input is connected, so docking takes its
// steps once a file's picture reaches it; until then Dock only takes the window control and
// notes the window. UI thread only.
class WindowVideoOutput : public DShowVideoOutput {
 public:
  // `renderer`: the standard video renderer, borrowed; it outlives the output.
  explicit WindowVideoOutput(IBaseFilter* renderer) : renderer_(renderer) {}

  // With a connected input: owner, style, place, visible and message drain, in that order,
  // each raising EDirectShowException when it fails.
  bool Dock(std::uintptr_t window) override;
  void Place(framework::TSize size) override;
  void Expose() override;
  bool InputConnected() const override;
  void Undock() override;
  // Hides the renderer's window, a child of the video window on this thread.
  void Abandon() override;
  void DockHidden(std::uintptr_t window) override;
  void Hide() override;

 private:
  void DockSteps(bool visible);
  void PlaceAt(int width, int height);

  IBaseFilter* renderer_;
  ComPtr<IVideoWindow> control_;
  HWND window_ = nullptr;
  bool abandoned_ = false;
};

}  // namespace media
