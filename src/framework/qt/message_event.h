#pragma once

#include <QEvent>

#include <functional>
#include <utility>

#include "framework/form.h"

namespace framework {

// Whether `msg` can travel as a Qt event: Qt's user range of event types, 1000..65535.
constexpr bool IsPostableMessage(int msg) { return msg >= QEvent::User && msg <= QEvent::MaxUser; }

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

}  // namespace framework
