/*
 * Implements ShortScreenSaver over a private xcb connection. The constructor checks for
 * MIT-SCREEN-SAVER, saves the display's saver settings, sets both timeout and interval to the
 * given seconds and restarts the idle count. The destructor puts the saved values back and
 * restarts the count again. On asks the extension for the root window's state, and ComesOnWithin
 * polls On. Each change ends with Sync, so it has taken effect on the server before the call
 * returns.
 */
#include "framework/x_screen_saver.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply) {
  // xcb hands back replies as malloc'd memory that the caller must free.
  return std::unique_ptr<Reply, decltype(&std::free)>(reply, &std::free);
}

// Waits until the server has carried out every request sent before.
void Sync(xcb_connection_t* connection) {
  // The reply to this request comes only after the server has handled every earlier request; the
  // reply itself is dropped.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

ShortScreenSaver::ShortScreenSaver(std::chrono::seconds timeout)
    : connection_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
  xcb_connection_t* connection = connection_.get();
  if (xcb_connection_has_error(connection) != 0) {
    throw std::runtime_error("cannot open the X display");
  }
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(connection, &xcb_screensaver_id);
  if (extension == nullptr || extension->present == 0) {
    throw std::runtime_error("the X display has no MIT-SCREEN-SAVER extension");
  }
  // Only the first screen's root window is used.
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto saved =
      Owned(xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr));
  if (saved == nullptr) throw std::runtime_error("cannot read the screen saver's settings");
  timeout_ = saved->timeout;
  interval_ = saved->interval;
  prefer_blanking_ = saved->prefer_blanking;
  allow_exposures_ = saved->allow_exposures;
  // xcb_set_screen_saver takes 16-bit seconds, so a timeout of 2s becomes 2; the interval is set
  // to the same value.
  const auto seconds = static_cast<int16_t>(timeout.count());
  xcb_set_screen_saver(connection, seconds, seconds, prefer_blanking_, allow_exposures_);
  // Restarting the idle count makes the timeout run from construction and ends a saver that is
  // already running.
  xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
  Sync(connection);
}

ShortScreenSaver::~ShortScreenSaver() {
  xcb_connection_t* connection = connection_.get();
  xcb_set_screen_saver(connection, static_cast<int16_t>(timeout_), static_cast<int16_t>(interval_),
                       prefer_blanking_, allow_exposures_);
  // Ends any saver the test started, so later tests see the screen.
  xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET);
  Sync(connection);
}

bool ShortScreenSaver::On() const {
  xcb_connection_t* connection = connection_.get();
  const auto info = Owned(xcb_screensaver_query_info_reply(
      connection, xcb_screensaver_query_info(connection, root_), nullptr));
  // A failed query counts as off.
  return info != nullptr && info->state == XCB_SCREENSAVER_STATE_ON;
}

bool ShortScreenSaver::ComesOnWithin(std::chrono::milliseconds bound) const {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!On()) {
    // The deadline is checked only after On fails, so a saver that is already running returns true
    // even with a zero bound.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace testing_support
