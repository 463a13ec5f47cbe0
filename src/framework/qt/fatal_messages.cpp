#include "framework/fatal_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace framework {
namespace {

std::function<void(const std::string&)> g_on_fatal;
QtMessageHandler g_previous = nullptr;

// Qt aborts the process once a fatal message's handler returns, so for one it never returns.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous != nullptr) g_previous(type, context, message);
  if (type != QtFatalMsg) return;
  if (g_on_fatal) g_on_fatal(message.toStdString());
  std::_Exit(1);
}

}  // namespace

FatalMessageWatch::FatalMessageWatch(std::function<void(const std::string&)> on_fatal) {
  g_on_fatal = std::move(on_fatal);
  g_previous = qInstallMessageHandler(&OnQtMessage);
}

FatalMessageWatch::~FatalMessageWatch() {
  qInstallMessageHandler(g_previous);
  g_on_fatal = nullptr;
}

}  // namespace framework
