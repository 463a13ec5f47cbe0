#include "framework/screen_awake.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPromise>
#include <QThreadPool>

#include <optional>
#include <utility>

namespace framework {
namespace {

xcb_connection_t* QtConnection() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether this process was given a session bus: its address, or the user's bus socket. Without
// either, libdbus would launch a private bus of its own for the X display, where no screen
// saver listens.
bool SessionBusGiven() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// Connects Qt's session bus on a pool thread, since libdbus connects and says Hello
// synchronously, and tells whether there is one. Qt keeps the connection for the rest of the
// process, so the UI thread then gets it from QDBusConnection::sessionBus() at once.
QFuture<bool> ConnectSessionBus() {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  QThreadPool::globalInstance()->start([promise] {
    promise->addResult(QDBusConnection::sessionBus().isConnected());
    promise->finish();
  });
  return future;
}

QDBusMessage ScreenSaverCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                        QStringLiteral("/org/freedesktop/ScreenSaver"),
                                        QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

// Sent without waiting for the answer: there is nothing to do when it fails.
void UnInhibit(const QDBusConnection& bus, uint cookie) {
  QDBusMessage call = ScreenSaverCall(QStringLiteral("UnInhibit"));
  call << cookie;
  bus.send(call);
}

// Takes over an Inhibit call still waiting for its answer from an owner that is going, and
// hands back the inhibition it brings.
void UnInhibitWhenAnswered(QDBusPendingCallWatcher* inhibit, const QDBusConnection& bus) {
  QObject::disconnect(inhibit, nullptr, nullptr, nullptr);
  QObject::connect(inhibit, &QDBusPendingCallWatcher::finished,
                   [bus](QDBusPendingCallWatcher* answered) {
                     const QDBusPendingReply<uint> reply = *answered;
                     if (reply.isValid()) UnInhibit(bus, reply.value());
                     answered->deleteLater();
                   });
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

// The session screen saver's inhibition, asked for over the session bus with calls whose
// answers come back as events of the UI thread. At most one inhibition (its cookie) is held;
// a refused Inhibit is not asked again until the next hold.
class ScreenAwake::SessionInhibit {
 public:
  SessionInhibit() {
    QObject::connect(&connecting_, &QFutureWatcher<bool>::finished, [this] { Connected(); });
    connecting_.setFuture(ConnectSessionBus());
  }

  ~SessionInhibit() {
    Release();
    if (inhibit_ != nullptr) UnInhibitWhenAnswered(inhibit_.release(), *bus_);
  }

  void Set(bool on) {
    wanted_ = on;
    if (on) {
      Ask();
    } else {
      Release();
    }
  }

 private:
  void Connected() {
    if (!connecting_.result()) return;
    bus_ = QDBusConnection::sessionBus();
    if (wanted_) Ask();
  }

  void Ask() {
    if (!bus_ || inhibit_ != nullptr || cookie_) return;
    QDBusMessage call = ScreenSaverCall(QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Playing video");
    inhibit_ = std::make_unique<QDBusPendingCallWatcher>(bus_->asyncCall(call));
    QObject::connect(inhibit_.get(), &QDBusPendingCallWatcher::finished, [this] { Answered(); });
  }

  // A hold released while Inhibit was on its way ends as soon as the cookie is known.
  void Answered() {
    const QDBusPendingReply<uint> reply = *inhibit_;
    inhibit_.release()->deleteLater();
    if (reply.isValid()) cookie_ = reply.value();
    if (!wanted_) Release();
  }

  void Release() {
    if (!cookie_) return;
    UnInhibit(*bus_, *cookie_);
    cookie_.reset();
  }

  QFutureWatcher<bool> connecting_;
  std::optional<QDBusConnection> bus_;
  bool wanted_ = false;
  std::unique_ptr<QDBusPendingCallWatcher> inhibit_;  // the Inhibit call waiting for its answer
  std::optional<uint> cookie_;                        // the inhibition held
};

ScreenAwake::ScreenAwake() {
  if (QtConnection() == nullptr) return;
  saver_ = std::make_unique<SaverSuspend>();
  if (SessionBusGiven()) session_ = std::make_unique<SessionInhibit>();
}

ScreenAwake::~ScreenAwake() = default;

void ScreenAwake::Hold(bool on) {
  if (on == held_) return;
  held_ = on;
  if (saver_) saver_->Set(on);
  if (session_) session_->Set(on);
}

}  // namespace framework
