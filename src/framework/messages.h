#pragma once

#include <QEvent>

#include <cstdint>
#include <functional>

#include "framework/form.h"

namespace framework {

// First number of the private messages of a window class.
constexpr int WM_USER = 0x0400;

// A posted private message, carried through Qt's event queue with the message number as its
// event type.
// `on_done`, when given, runs once the message is done with: after its handler has returned,
// or when it is dropped unhandled (its form went first).
class TMessageEvent : public QEvent {
 public:
  explicit TMessageEvent(const TMessage& message, std::function<void()> on_done = {})
      : QEvent(static_cast<QEvent::Type>(message.Msg)), message_(message),
        on_done_(std::move(on_done)) {}
  ~TMessageEvent() override {
    if (on_done_) on_done_();
  }
  TMessageEvent(const TMessageEvent&) = delete;
  TMessageEvent& operator=(const TMessageEvent&) = delete;
  const TMessage& Message() const { return message_; }

 private:
  TMessage message_;
  std::function<void()> on_done_;
};

// Queues `msg` for `form` behind the events already queued; returns whether it was queued.
// Any thread may post; the form handles the message on the UI thread.
bool PostMessage(TForm* form, int msg, std::intptr_t wparam, std::intptr_t lparam);

// Blocks the calling thread for `milliseconds`: on the UI thread no event is handled meanwhile.
void Sleep(unsigned milliseconds);

}  // namespace framework
