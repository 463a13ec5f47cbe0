/*
 * Starts a private dbus-daemon on a socket in a temporary folder, connects to it under a named
 * connection, and registers a virtual object at the screen saver's path and service name. Inhibit
 * answers with a cookie that counts up from 1 and can be queued instead of sent. UnInhibit is
 * recorded with its cookie and answered at once. The public methods only forward to the Service,
 * whose mutex guards all of its state.
 */
#include "framework/fake_screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <mutex>
#include <stdexcept>

namespace testing_support {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kConnectionName = QStringLiteral("fake-screen-saver");
// Bound on the daemon printing its address.
constexpr int kStartBoundMs = 20000;

}  // namespace

// Qt may hand it messages on its D-Bus thread: everything it keeps is behind its mutex.
class FakeScreenSaver::Service : public QDBusVirtualObject {
 public:
  explicit Service(QDBusConnection bus) : bus_(std::move(bus)) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    std::lock_guard lock(mutex_);
    if (message.member() == QLatin1String("Inhibit")) {
      calls_.push_back("Inhibit");
      // The pre-increment makes the first cookie 1; the reply is queued and then sent at once
      // unless answers are held back.
      answers_.push_back(message.createReply(QVariant::fromValue(++last_cookie_)));
      if (!hold_back_) SendAnswers();
      return true;
    }
    // An UnInhibit without arguments is not handled, just like any member other than these two.
    if (message.member() == QLatin1String("UnInhibit") && !message.arguments().isEmpty()) {
      calls_.push_back("UnInhibit " + std::to_string(message.arguments().front().toUInt()));
      bus_.send(message.createReply());
      return true;
    }
    return false;
  }

  // An empty introspection; the service only answers calls.
  QString introspect(const QString&) const override { return {}; }

  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    answers_.clear();
    last_cookie_ = 0;
    hold_back_ = false;
  }
  void HoldBack(bool hold) {
    std::lock_guard lock(mutex_);
    hold_back_ = hold;
  }
  void AnswerHeldBack() {
    std::lock_guard lock(mutex_);
    SendAnswers();
  }

 private:
  // Called only with mutex_ already held, so it does not lock again.
  void SendAnswers() {
    for (const QDBusMessage& answer : answers_) bus_.send(answer);
    answers_.clear();
  }

  QDBusConnection bus_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<QDBusMessage> answers_;
  uint last_cookie_ = 0;
  bool hold_back_ = false;
};

// address_ is built from folder_, which is declared before it and so exists by then.
FakeScreenSaver::FakeScreenSaver() : address_("unix:path=" + folder_ / "bus") {
  daemon_.start(
      QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
       QStringLiteral("--address=") + QString::fromStdString(address_)});
  // The daemon prints its address once it listens.
  if (!daemon_.waitForReadyRead(kStartBoundMs)) {
    throw std::runtime_error("dbus-daemon did not start");
  }
  QDBusConnection bus =
      QDBusConnection::connectToBus(QString::fromStdString(address_), kConnectionName);
  service_ = std::make_unique<Service>(bus);
  if (!bus.registerVirtualObject(kPath, service_.get()) || !bus.registerService(kService)) {
    throw std::runtime_error("cannot offer org.freedesktop.ScreenSaver on the test's bus");
  }
}

// Disconnects first, so Qt stops handing messages to the Service before it is destroyed; then
// kills the daemon and reaps it.
FakeScreenSaver::~FakeScreenSaver() {
  QDBusConnection::disconnectFromBus(kConnectionName);
  service_.reset();
  daemon_.kill();
  daemon_.waitForFinished();
}

std::vector<std::string> FakeScreenSaver::Calls() const {
  return service_->Calls();
}

void FakeScreenSaver::Reset() {
  service_->Reset();
}

void FakeScreenSaver::HoldBackAnswers(bool hold) {
  service_->HoldBack(hold);
}

void FakeScreenSaver::AnswerHeldBack() {
  service_->AnswerHeldBack();
}

}  // namespace testing_support
