#include "framework/form.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "framework/application.h"
#include "framework/catch_point.h"
#include "framework/close_request.h"
#include "framework/messages.h"

namespace framework {

TForm::TForm(std::string name) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
                                 name_(std::move(name)) {
  setObjectName(QString::fromStdString(name_));
}

TForm::~TForm() = default;

void TForm::BindMessage(int msg, TMessageHandler handler) { handlers_[msg] = std::move(handler); }

void TForm::DoCreate() {
  if (OnCreate) CatchPoint(name_, OnCreate);
}

void TForm::DoDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  hide();
  if (OnDestroy) CatchPoint(name_, OnDestroy);
}

bool TForm::event(QEvent* e) {
  if (auto* message = dynamic_cast<TMessageEvent*>(e)) {
    auto handler = handlers_.find(message->Message().Msg);
    if (handler == handlers_.end()) return QWidget::event(e);
    TMessage copy = message->Message();
    CatchPoint(name_, [&] { handler->second(copy); });
    return true;
  }
  return QWidget::event(e);
}

// Qt sends a non-spontaneous show event just before the window is mapped: the same moment
// at which OnShow is meant to run, before the window is on the screen.
void TForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous() && OnShow) CatchPoint(name_, OnShow);
}

// Nothing refuses a close. Closing the main form ends the program.
void TForm::closeEvent(QCloseEvent* e) {
  e->accept();
  if (Application == nullptr || Application->MainForm() != this) return;
  MarkCloseRequested();
  Application->Terminate();
}

}  // namespace framework
