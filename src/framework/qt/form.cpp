#include "framework/form.h"

#include <QCloseEvent>
#include <QColor>
#include <QPalette>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "framework/qt/form_window.h"
#include "framework/qt/message_event.h"
#include "framework/qt/native_child.h"

namespace framework {

TForm::TWindow::TWindow(TForm& form)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), form_(form) {
  setObjectName(QString::fromStdString(form.Name()));
}

bool TForm::TWindow::event(QEvent* e) {
  if (auto* message = dynamic_cast<TMessageEvent*>(e)) {
    if (form_.Dispatch(message->Message())) return true;
  }
  return QWidget::event(e);
}

// Qt sends a non-spontaneous show event just before the window is mapped: the same moment
// at which OnShow is meant to run, before the window is on the screen.
void TForm::TWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) form_.Showing();
}

void TForm::TWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  form_.Closed();
}

TForm::TForm(std::string name)
    : name_(std::move(name)), window_(std::make_unique<TWindow>(*this)) {}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
  window_->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetClientSize(int width, int height) {
  window_->setFixedSize(width, height);
  window_->setMinimumSize(0, 0);
  window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  window_->resize(width, height);
}

void TForm::SetPosition(int left, int top) { window_->move(left, top); }

void TForm::SetColor(std::uint32_t rgb) {
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(rgb));
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
}

void TForm::SetVisible(bool visible) { window_->setVisible(visible); }

bool TForm::Visible() const {
  return window_->windowHandle() != nullptr && window_->windowHandle()->isVisible();
}

void TForm::Close() { window_->close(); }

void TForm::HandleNeeded() { window_->winId(); }

// The child is kept at the client area's place and size by a layout without margins.
std::unique_ptr<TNativeChild> TForm::CreateNativeChild() {
  auto child = std::make_unique<QtNativeChild>(window_.get());
  if (window_->layout() == nullptr) {
    auto* client = new QVBoxLayout(window_.get());
    client->setContentsMargins(0, 0, 0, 0);
  }
  window_->layout()->addWidget(child->Widget());
  return child;
}

}  // namespace framework
