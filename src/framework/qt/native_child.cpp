#include "framework/qt/native_child.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

namespace framework {
namespace {

xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Lets the server itself keep the native window black wherever nothing is drawn, without
// any painting by Qt, and clears it now. Off X11 (Qt's offscreen platform) nothing is done.
void MakeBackgroundBlack(WId native_window) {
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr || native_window == 0) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::uint32_t black = screen != nullptr ? screen->black_pixel : 0;
  const auto window = static_cast<xcb_window_t>(native_window);
  xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &black);
  xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
  xcb_flush(connection);
}

}  // namespace

// The widget passes its exposures and size changes on to the child's callbacks.
class QtNativeChild::TWidget : public QWidget {
 public:
  TWidget(QtNativeChild& child, QWidget* parent) : QWidget(parent), child_(child) {}

  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (child_.OnExpose) child_.OnExpose();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (child_.OnResize) child_.OnResize();
  }

 private:
  QtNativeChild& child_;
};

QtNativeChild::QtNativeChild(QWidget* parent) : widget_(new TWidget(*this, parent)) {
  widget_->setAttribute(Qt::WA_NativeWindow);
  widget_->setAttribute(Qt::WA_DontCreateNativeAncestors);
  widget_->setAttribute(Qt::WA_PaintOnScreen);
  widget_->setAttribute(Qt::WA_NoSystemBackground);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent);
  widget_->setFocusPolicy(Qt::NoFocus);
  MakeBackgroundBlack(widget_->winId());
}

QtNativeChild::~QtNativeChild() { delete widget_.data(); }

std::uintptr_t QtNativeChild::NativeHandle() const {
  return widget_ != nullptr ? static_cast<std::uintptr_t>(widget_->winId()) : 0;
}

bool QtNativeChild::IsChildWindow() const {
  return widget_ != nullptr && widget_->testAttribute(Qt::WA_NativeWindow) &&
         widget_->parentWidget() != nullptr;
}

TSize QtNativeChild::Size() const {
  if (widget_ == nullptr) return {};
  return {widget_->width(), widget_->height()};
}

void QtNativeChild::SetCaption(const std::string& caption) {
  if (widget_ != nullptr && widget_->windowHandle() != nullptr) {
    widget_->windowHandle()->setTitle(QString::fromStdString(caption));
  }
}

// The renderer draws into the window through a display connection of its own, so Qt's requests
// must have reached the server before it looks at the window.
void QtNativeChild::SyncWindowSystem() {
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return;
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace framework
