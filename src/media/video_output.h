#pragma once

#include <cstdint>

#include "framework/native_child.h"

namespace media {

// The way the graph's video renderer shows its pictures, as the video window drives it: the
// real output draws into a native window of the window system; the null output takes the
// pictures in time and shows nothing, for running the player without a display. Made with its
// renderer by the graph's backend (GraphBackend::CreateRenderer), which owns it; valid until
// the renderer is removed from the graph. UI thread only.
class VideoOutput {
 public:
  virtual ~VideoOutput() = default;

  // Docks the renderer into the native window `window` (see framework::TNativeChild): it draws
  // there from now on, never opens a window of its own, stretches the picture over the whole
  // window whatever its aspect ratio, and neither reads the window's input nor watches it for
  // exposure (Expose asks it to draw again instead). Returns false when the renderer has no
  // window control. Docking into the window it already draws into changes nothing.
  virtual bool Dock(std::uintptr_t window) = 0;

  // The window now has `size`: the renderer negotiates the pictures' size again, so that the
  // coming pictures are scaled to fill it. Costly (a new set of picture buffers): only for a
  // size that differs from the one the pictures are scaled to.
  virtual void Place(framework::TSize size) = 0;

  // The renderer reads the window's present size and draws its last picture again, if it has
  // one.
  virtual void Expose() = 0;

  // Whether the renderer's input is connected to a file's picture.
  virtual bool InputConnected() const = 0;

  // Stops the renderer and cuts its input, before it leaves the graph. Raises
  // EDirectShowException when either step fails.
  virtual void Undock() = 0;

  // The renderer's graph was given up (GraphBackend::GraphGivenUp) and may hold the renderer
  // for good: the renderer's picture leaves the window without a call into the renderer, and
  // the output does nothing from now on.
  virtual void Abandon() {}
};

}  // namespace media
