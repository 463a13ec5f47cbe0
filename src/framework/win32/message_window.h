#pragma once

#include <windows.h>

#include <functional>

namespace framework {

// A hidden message-only window of the UI thread: it takes the messages posted to it and the
// ticks of the timers set on it, and hands each to `handler`, which returns whether it took
// it; what it does not take goes to the default procedure. Message-only windows get no
// broadcasts and are never shown. Created and destroyed on the UI thread; its handle may be
// given to any thread for posting. Destroying it ends its timers.
class MessageWindow {
 public:
  using Handler = std::function<bool(UINT msg, WPARAM wparam, LPARAM lparam)>;
  explicit MessageWindow(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Handle() const { return handle_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);

  Handler handler_;
  HWND handle_ = nullptr;
};

}  // namespace framework
