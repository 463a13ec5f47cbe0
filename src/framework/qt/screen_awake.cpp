#include "framework/screen_awake.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>

#include <string>
#include <utility>

#include "framework/qt/session_saver_inhibit.h"

namespace framework {
namespace {

xcb_connection_t* QtConnection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

// This client's suspension of the MIT-SCREEN-SAVER saver on Qt's X connection. The server
// counts suspensions per client, so they are kept balanced: one at most. Qt's connection is
// used rather than one of our own because it is the display the window is on, it costs no
// further socket, and it exists exactly when Qt runs on X. It is looked up at each use, so
// that an application object gone first (which closes the connection, and with it the
// suspension) leaves nothing dangling here.
class ScreenAwake::SaverSuspend {
 public:
  SaverSuspend() { xcb_prefetch_extension_data(QtConnection(), &xcb_screensaver_id); }
  ~SaverSuspend() { Set(false); }

  void Set(bool on) {
    xcb_connection_t* connection = QtConnection();
    if (connection == nullptr || on == suspended_) return;
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (extension == nullptr || extension->present == 0) return;
    xcb_screensaver_suspend(connection, on ? 1 : 0);
    xcb_flush(connection);
    suspended_ = on;
  }

 private:
  bool suspended_ = false;
};

// The session screen saver's inhibition: its calls go over the bus on a thread of their own.
class ScreenAwake::SessionInhibit : public SessionSaverInhibit {
 public:
  using SessionSaverInhibit::SessionSaverInhibit;
};

ScreenAwake::ScreenAwake() {
  if (QtConnection() == nullptr) return;
  saver_ = std::make_unique<SaverSuspend>();
  std::string bus = SessionBusAddress();
  if (!bus.empty()) {
    session_ = std::make_unique<SessionInhibit>(std::move(bus),
                                                QCoreApplication::applicationName().toStdString());
  }
}

ScreenAwake::~ScreenAwake() = default;

void ScreenAwake::Hold(bool on) {
  if (on == held_) return;
  held_ = on;
  if (saver_) saver_->Set(on);
  if (session_) session_->Set(on);
}

}  // namespace framework
