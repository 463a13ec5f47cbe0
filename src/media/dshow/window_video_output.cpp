#include "media/dshow/window_video_output.h"

#include "media/dshow/pins.h"
#include "media/dshow/platform_error.h"
#include "media/dshow/renderer_maker.h"

namespace media {

DShowRenderer MakeWindowRenderer() {
  return MakeStandardRenderer<WindowVideoOutput>();
}

bool WindowVideoOutput::Dock(std::uintptr_t window) {
  if (abandoned_) return true;
  if (!control_) renderer_->QueryInterface(IID_IVideoWindow, control_.PutVoid());
  if (!control_) return false;
  window_ = reinterpret_cast<HWND>(window);
  if (InputConnected()) DockSteps(true);
  return true;
}

// The renderer of a file prepared beside the one that shows: in place under the picture, its
// owner already given (so that showing it at its turn moves nothing), and kept from showing
// itself as its graph pauses to take its first picture.
void WindowVideoOutput::DockHidden(std::uintptr_t window) {
  if (abandoned_) return;
  if (!control_) renderer_->QueryInterface(IID_IVideoWindow, control_.PutVoid());
  if (!control_ || !InputConnected()) return;
  CheckPlatform(control_->put_AutoShow(OAFALSE));
  if (window == 0) return;
  window_ = reinterpret_cast<HWND>(window);
  DockSteps(false);
}

void WindowVideoOutput::Hide() {
  if (control_ && InputConnected()) control_->put_Visible(OAFALSE);
}

// The renderer's window becomes a child of the video window, with the video window's own
// style, over its whole client area; input over the picture goes to the video window. The
// extended style is left as the renderer makes it: the video window has none to pass on.
// The owner is given only to a renderer that does not have it yet (the first file, or after a
// change of display mode undocked it): giving it again moves the renderer's window to the same
// parent, which hides it for the move, and the video window's black showed through at a change.
// `visible`: whether the renderer shows from now on.
void WindowVideoOutput::DockSteps(bool visible) {
  const auto owner = reinterpret_cast<OAHWND>(window_);
  const LONG style = GetWindowLongW(window_, GWL_STYLE) | WS_CHILD | WS_CLIPSIBLINGS;
  RECT client{};
  GetClientRect(window_, &client);
  OAHWND present = 0;
  if (FAILED(control_->get_Owner(&present)) || present != owner) {
    CheckPlatform(control_->put_Owner(owner));
  }
  CheckPlatform(control_->put_WindowStyle(style));
  CheckPlatform(control_->SetWindowPosition(0, 0, client.right, client.bottom));
  CheckPlatform(control_->put_Visible(visible ? OATRUE : OAFALSE));
  // Above any other renderer docked in the window (the one of the file before, still showing
  // at a change): otherwise the first picture would be drawn under it, and the platform's
  // renderer does not draw it again once uncovered. Not checked: a renderer alone is on top.
  if (visible) control_->SetWindowForeground(OAFALSE);
  CheckPlatform(control_->put_MessageDrain(owner));
}

// Not checked: the renderer follows the window's size as well as it can.
void WindowVideoOutput::PlaceAt(int width, int height) {
  if (!abandoned_ && control_ && InputConnected()) control_->SetWindowPosition(0, 0, width, height);
}

void WindowVideoOutput::Place(framework::TSize size) {
  PlaceAt(size.Width, size.Height);
}

// The renderer's window paints itself; placing it at the window's present size is all it
// needs to draw its picture there again.
void WindowVideoOutput::Expose() {
  RECT client{};
  if (window_ != nullptr && GetClientRect(window_, &client)) PlaceAt(client.right, client.bottom);
}

bool WindowVideoOutput::InputConnected() const {
  return !abandoned_ && AnyPinConnected(renderer_);
}

// The renderer's window leaves the video window before the renderer is stopped, so that it
// never outlives its owner as a child; neither step can fail in a way that matters here.
void WindowVideoOutput::Undock() {
  if (abandoned_) return;
  if (control_ && InputConnected()) {
    control_->put_Visible(OAFALSE);
    control_->put_Owner(0);
  }
  StopAndDisconnect(renderer_);
}

// The video window's children are the renderers docked into it; they belong to this thread,
// so hiding them is a call into the window system alone.
void WindowVideoOutput::Abandon() {
  abandoned_ = true;
  if (window_ == nullptr) return;
  EnumChildWindows(
      window_,
      [](HWND child, LPARAM) -> BOOL {
        ShowWindow(child, SW_HIDE);
        return TRUE;
      },
      0);
}

}  // namespace media
