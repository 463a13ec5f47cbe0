/*
 * Builds the standard renderer with a hidden output, which only keeps its window from showing and
 * stops the renderer on undock.
 */
#include "media/dshow/null_video_output.h"

#include "media/dshow/com_ptr.h"
#include "media/dshow/pins.h"
#include "media/dshow/platform_error.h"
#include "media/dshow/renderer_maker.h"

namespace media {

DShowRenderer MakeNullRenderer() {
  return MakeStandardRenderer<NullVideoOutput>();
}

bool NullVideoOutput::Dock(std::uintptr_t) {
  // Before a picture arrives the window control does not answer, so there is nothing to hide yet.
  if (!InputConnected()) return true;
  ComPtr<IVideoWindow> control;
  renderer_->QueryInterface(IID_IVideoWindow, control.PutVoid());
  if (!control) return false;
  CheckPlatform(control->put_AutoShow(OAFALSE));
  CheckPlatform(control->put_Visible(OAFALSE));
  return true;
}

bool NullVideoOutput::InputConnected() const {
  return AnyPinConnected(renderer_);
}

void NullVideoOutput::Undock() {
  StopAndDisconnect(renderer_);
}

}  // namespace media
