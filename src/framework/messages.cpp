#include "framework/messages.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace framework {

bool PostMessage(TForm* form, int msg, std::intptr_t wparam, std::intptr_t lparam) {
  if (form == nullptr || msg < QEvent::User || msg > QEvent::MaxUser) return false;
  QCoreApplication::postEvent(form, new TMessageEvent(TMessage{msg, wparam, lparam}));
  return true;
}

void Sleep(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace framework
