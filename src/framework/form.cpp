/*
 * Runs a form's events and posted messages through their bound handlers, each inside a catch point
 * named after the form. It also ends the run when the main form closes.
 */
#include "framework/form.h"

#include "framework/application.h"
#include "framework/catch_point.h"
#include "framework/close_request.h"

namespace framework {

void TForm::BindMessage(int msg, TMessageHandler handler) { handlers_[msg] = std::move(handler); }

void TForm::DoCreate() {
  if (OnCreate) CatchPoint(name_, OnCreate);
}

void TForm::DoDestroy() {
  // The flag makes every call after the first do nothing.
  if (destroyed_) return;
  destroyed_ = true;
  SetVisible(false);
  if (OnDestroy) CatchPoint(name_, OnDestroy);
}

bool TForm::Dispatch(const TMessage& message) {
  auto handler = handlers_.find(message.Msg);
  if (handler == handlers_.end()) return false;
  // Handlers take a mutable message, so they get a copy and the caller's message stays as it was.
  TMessage copy = message;
  CatchPoint(name_, [&] { handler->second(copy); });
  return true;
}

void TForm::Showing() {
  if (OnShow) CatchPoint(name_, OnShow);
}

void TForm::Closed() {
  // Only the main form's close ends the program; closing any other form does nothing here.
  if (Application == nullptr || Application->MainForm() != this) return;
  MarkCloseRequested();
  Application->Terminate();
}

}  // namespace framework
