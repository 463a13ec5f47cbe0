#include "framework/display_loss.h"

#include <QString>
#include <QtGlobal>

// After Qt's headers: Xlib defines macros (None, Bool, Status) that Qt's would trip over.
#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

namespace framework {
namespace {

std::function<void(const std::string&)> g_on_lost;
std::once_flag g_told;
QtMessageHandler g_previous_messages = nullptr;
XIOErrorHandler g_previous_io = nullptr;  // put back when the watch goes

// Tells the loss once, and ends the program with exit code 1 at once, on whichever thread
// noticed it. Qt's connection and the renderer's own (Xlib's) break at the same moment; left
// to themselves, each would end the program through exit() on its own thread, and the
// program's static destructors would run twice, under each other's feet (a corrupted heap,
// and a program that never ended). A second thread waits here for the first to have told it.
[[noreturn]] void EndLost(const std::string& display) {
  std::call_once(g_told, [&] {
    if (g_on_lost) g_on_lost(display);
  });
  std::_Exit(1);
}

std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr ? name : "";
}

// Qt's X connection says it has broken in a warning, and would then end the program.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous_messages != nullptr) g_previous_messages(type, context, message);
  if (type == QtWarningMsg && message.startsWith(QStringLiteral("The X11 connection broke"))) {
    EndLost(DisplayName());
  }
}

// Xlib calls this when a connection fails, and would end the program once it returns.
int OnXlibConnectionLost(Display* display) {
  EndLost(display != nullptr ? DisplayString(display) : DisplayName());
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void(const std::string& display)> on_lost) {
  g_on_lost = std::move(on_lost);
  g_previous_messages = qInstallMessageHandler(&OnQtMessage);
  g_previous_io = XSetIOErrorHandler(&OnXlibConnectionLost);
}

DisplayLossWatch::~DisplayLossWatch() {
  XSetIOErrorHandler(g_previous_io);
  qInstallMessageHandler(g_previous_messages);
  g_on_lost = nullptr;
}

}  // namespace framework
