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
XIOErrorHandler g_previous_io = nullptr;

void TellLost(const std::string& display) {
  std::call_once(g_told, [&] {
    if (g_on_lost) g_on_lost(display);
  });
}

std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr ? name : "";
}

// Qt's X connection says it has broken in a warning, and then ends the program.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QStringLiteral("The X11 connection broke"))) {
    TellLost(DisplayName());
  }
  if (g_previous_messages != nullptr) g_previous_messages(type, context, message);
}

// Xlib calls this when a connection fails, and ends the program once it returns.
int OnXlibConnectionLost(Display* display) {
  TellLost(display != nullptr ? DisplayString(display) : DisplayName());
  return g_previous_io != nullptr ? g_previous_io(display) : 0;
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
