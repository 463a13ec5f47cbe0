#include "framework/qt/session_saver_inhibit.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace framework {
namespace {

using namespace std::chrono_literals;

// How long one call on the bus (the connection's login and Hello included) may take. A
// desktop's screen saver answers in milliseconds; the bus library's own default is 25 s.
constexpr int kCallBoundMs = 3000;
// How long the destructor waits for the inhibition to be handed back.
constexpr auto kEndWait = 200ms;

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection is closed by its owner before its last reference goes.
struct ConnectionClose {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;

struct PendingUnref {
  void operator()(DBusPendingCall* pending) const {
    dbus_pending_call_cancel(pending);
    dbus_pending_call_unref(pending);
  }
};
using Pending = std::unique_ptr<DBusPendingCall, PendingUnref>;

// Sends `call` and returns the answer, or null when there is none within the bound (an
// error answer, a broken connection, or none in time). The library's own blocking call waits
// without a limit while the connection is still logging in, so the connection is driven here,
// against the deadline.
Message CallBounded(DBusConnection* bus, const Message& call) {
  DBusPendingCall* sent = nullptr;
  if (!call || !dbus_connection_send_with_reply(bus, call.get(), &sent, kCallBoundMs) || !sent) {
    return nullptr;
  }
  const Pending pending(sent);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallBoundMs);
  while (!dbus_pending_call_get_completed(pending.get())) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !dbus_connection_read_write_dispatch(bus, int(left.count()))) {
      return nullptr;
    }
  }
  Message reply(dbus_pending_call_steal_reply(pending.get()));
  if (reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR) return nullptr;
  return reply;
}

// Opens a connection of its own to the bus and says Hello, which is what makes it a bus
// connection. The library would say Hello with its own 25 s default, so it is said here.
Connection Connect(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  Connection bus(dbus_connection_open_private(address.c_str(), &error));
  dbus_error_free(&error);
  if (!bus) return nullptr;
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
  const Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                   DBUS_INTERFACE_DBUS, "Hello"));
  if (!CallBounded(bus.get(), hello)) return nullptr;
  return bus;
}

Message ScreenSaverCall(const char* method) {
  return Message(dbus_message_new_method_call(kService, kPath, kService, method));
}

std::optional<std::uint32_t> Inhibit(DBusConnection* bus, const std::string& application_name) {
  const Message call = ScreenSaverCall("Inhibit");
  const char* application = application_name.c_str();
  const char* reason = "Playing video";
  if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &application,
                                         DBUS_TYPE_STRING, &reason, DBUS_TYPE_INVALID)) {
    return std::nullopt;
  }
  const Message reply = CallBounded(bus, call);
  dbus_uint32_t cookie = 0;
  if (!reply ||
      !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
    return std::nullopt;
  }
  return cookie;
}

// Waits for the answer too, so that the hand-back is on its way before the connection closes.
void UnInhibit(DBusConnection* bus, std::uint32_t cookie) {
  const Message call = ScreenSaverCall("UnInhibit");
  const dbus_uint32_t value = cookie;
  if (call && dbus_message_append_args(call.get(), DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID)) {
    CallBounded(bus, call);
  }
}

}  // namespace

std::string SessionBusAddress() {
  if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS"); given && *given) return given;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat status {};
  if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return {};
  char* escaped = dbus_address_escape_value(socket.c_str());
  if (escaped == nullptr) return {};
  std::string address = std::string("unix:path=") + escaped;
  dbus_free(escaped);
  return address;
}

// What the UI thread asks for and the bus thread does, behind one mutex. The bus thread holds
// its own reference, so that it can finish after its owner has gone.
struct SessionSaverInhibit::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool wanted = false;
  unsigned holds = 0;  // holds asked for so far: each gets one Inhibit at most
  bool quit = false;
  bool ended = false;
  std::thread thread;

  // The bus thread.
  void Serve(const std::string& address, const std::string& application);
};

void SessionSaverInhibit::Shared::Serve(const std::string& address,
                                        const std::string& application) {
  const Connection bus = Connect(address);
  std::optional<std::uint32_t> cookie;  // the inhibition of hold `asked`
  unsigned asked = 0;                   // the hold whose Inhibit was sent
  std::unique_lock lock(mutex);
  // A hold's inhibition is handed back when the hold ends, also when a new hold has begun
  // meanwhile; the new hold then asks for its own.
  const auto release = [&] { return cookie && (!wanted || asked != holds); };
  const auto ask = [&] { return !cookie && wanted && asked != holds; };
  while (bus) {
    changed.wait(lock, [&] { return quit || release() || ask(); });
    if (quit) break;
    const bool releasing = release();
    const unsigned hold = holds;
    lock.unlock();
    if (releasing) {
      UnInhibit(bus.get(), *cookie);
      cookie.reset();
    } else {
      asked = hold;
      cookie = Inhibit(bus.get(), application);
    }
    lock.lock();
  }
  lock.unlock();
  if (cookie) UnInhibit(bus.get(), *cookie);
  lock.lock();
  ended = true;
  changed.notify_all();
}

SessionSaverInhibit::SessionSaverInhibit(std::string address, std::string application)
    : shared_(std::make_shared<Shared>()) {
  dbus_threads_init_default();
  shared_->thread =
      std::thread([shared = shared_, address = std::move(address),
                   application = std::move(application)] { shared->Serve(address, application); });
}

SessionSaverInhibit::~SessionSaverInhibit() {
  std::unique_lock lock(shared_->mutex);
  shared_->quit = true;
  shared_->changed.notify_all();
  const bool ended = shared_->changed.wait_for(lock, kEndWait, [&] { return shared_->ended; });
  lock.unlock();
  // A thread still waiting for the bus is left to end by itself; it keeps what it uses.
  if (ended) {
    shared_->thread.join();
  } else {
    shared_->thread.detach();
  }
}

void SessionSaverInhibit::Set(bool on) {
  std::lock_guard lock(shared_->mutex);
  if (on == shared_->wanted) return;
  shared_->wanted = on;
  if (on) ++shared_->holds;
  shared_->changed.notify_all();
}

}  // namespace framework
