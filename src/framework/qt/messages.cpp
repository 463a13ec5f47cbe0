/*
 * Queues a form's private messages on Qt's event loop, addressed to the form's window.
 */
#include "framework/messages.h"

#include <QCoreApplication>

#include "framework/qt/form_window.h"
#include "framework/qt/message_event.h"

namespace framework {

bool PostMessage(TForm* form, int msg, std::intptr_t wparam, std::intptr_t lparam) {
  // False for a null form, or for a number outside 1000..65535, because the number becomes the Qt
  // event type.
  if (form == nullptr || !IsPostableMessage(msg)) return false;
  QCoreApplication::postEvent(&form->Window(), new TMessageEvent(TMessage{msg, wparam, lparam}));
  return true;
}

}  // namespace framework
