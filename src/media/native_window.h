#pragma once

namespace media {

// What the video window needs of the window system beyond Qt: the renderer draws into the
// native window through a display connection of its own, so Qt's requests must have reached
// the server before the renderer looks at the window. On platforms other than X11 these do
// nothing.

// Sends Qt's pending window system requests and waits until the server has handled them.
void SyncWindowSystem();

// Lets the server itself keep the native window black wherever nothing is drawn, without
// any painting by Qt, and clears it now.
void MakeBackgroundBlack(unsigned long native_window);

}  // namespace media
