#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace framework {

// A size in pixels.
struct TSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const TSize&) const = default;
};

// A native child window that fills its form's client area, for a renderer that draws into it
// through the window system directly. The platform never paints it: the window system keeps
// it black where nothing is drawn, and whoever draws into it draws again when told of an
// exposure. Created by TForm::CreateNativeChild; owned by whoever asked for it, and destroyed
// before its form. UI thread only.
class TNativeChild {
 public:
  virtual ~TNativeChild() = default;

  // The window system's handle of the window (an X window id, an HWND); it exists from the
  // child's creation on and stays the same for its lifetime.
  virtual std::uintptr_t NativeHandle() const = 0;

  // Whether the window is a child window of its form, clipped by its siblings.
  virtual bool IsChildWindow() const = 0;

  virtual TSize Size() const = 0;

  // Names the window for the window system (tools that list windows show it).
  virtual void SetCaption(const std::string& caption) = 0;

  // Sends the platform's pending window system requests and waits until the server has handled
  // them: whoever draws through a connection of its own then sees the window as it now is.
  virtual void SyncWindowSystem() = 0;

  // Called on the UI thread after the window's size changed (Size tells the new one).
  std::function<void()> OnResize;
  // Called on the UI thread when part of the window was uncovered: the window system has made
  // it black there, and the picture wants drawing again.
  std::function<void()> OnExpose;
};

}  // namespace framework
