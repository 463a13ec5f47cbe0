/*
 * Uses Qt's own XCB connection to flush and wait on pending window requests, and to give a native
 * window a server-side black background; each does nothing when Qt is not on X11.
 */
#include "media/native_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

namespace media {
namespace {

xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

void SyncWindowSystem() {
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return;
  // Input focus is a round trip: its reply arrives only after the server has handled every earlier
  // request on this connection, so the reply itself is just freed.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void MakeBackgroundBlack(unsigned long native_window) {
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr || native_window == 0) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::uint32_t black = screen != nullptr ? screen->black_pixel : 0;
  const auto window = static_cast<xcb_window_t>(native_window);
  xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &black);
  // Width and height of 0 clear the whole window.
  xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
  xcb_flush(connection);
}

}  // namespace media
