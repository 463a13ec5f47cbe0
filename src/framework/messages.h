#pragma once

#include <QEvent>

#include <cstdint>

#include "framework/form.h"

namespace framework {

// First number of the private messages of a window class.
constexpr int WM_USER = 0x0400;

// A posted private message, carried through Qt's event queue with the message number as its
// event type.
class TMessageEvent : public QEvent {
 public:
  explicit TMessageEvent(const TMessage& message)
      : QEvent(static_cast<QEvent::Type>(message.Msg)), message_(message) {}
  const TMessage& Message() const { return message_; }

 private:
  TMessage message_;
};

// Queues `msg` for `form` behind the events already queued; returns whether it was queued.
// Any thread may post; the form handles the message on the UI thread.
bool PostMessage(TForm* form, int msg, std::intptr_t wparam, std::intptr_t lparam);

// Blocks the calling thread for `milliseconds`: on the UI thread no event is handled meanwhile.
void Sleep(unsigned milliseconds);

}  // namespace framework
