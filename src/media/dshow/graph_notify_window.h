#pragma once

#include "media/dshow/dshow_api.h"

#include <functional>

namespace media {

// The message the graph posts to its component's window whenever it has queued an event.
constexpr UINT WM_GRAPHNOTIFY = WM_APP + 1;

// The filter graph component's hidden window: a message-only window of the UI thread that
// receives WM_GRAPHNOTIFY from the graph and calls `on_notify` for it, inside the thread's
// message loop. An exception that leaves `on_notify` goes to the application's exception
// handling with the graph as sender; none crosses the window procedure. Created and destroyed
// on the UI thread; messages still queued for it when it goes are dropped with it.
class GraphNotifyWindow {
 public:
  explicit GraphNotifyWindow(std::function<void()> on_notify);
  ~GraphNotifyWindow();
  GraphNotifyWindow(const GraphNotifyWindow&) = delete;
  GraphNotifyWindow& operator=(const GraphNotifyWindow&) = delete;

  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);

  std::function<void()> on_notify_;
  HWND window_ = nullptr;
};

}  // namespace media
