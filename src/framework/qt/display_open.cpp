/*
 * Opens and at once closes an XCB connection to the default display, and throws EDisplayNotOpened
 * with DISPLAY's value (empty when unset) when the connection fails.
 */
#include "framework/display_open.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "framework/display_loss.h"

namespace framework {

void RequireDisplay() {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) == 0) return;
  const char* display = std::getenv("DISPLAY");
  throw EDisplayNotOpened(display != nullptr ? display : "");
}

}  // namespace framework
