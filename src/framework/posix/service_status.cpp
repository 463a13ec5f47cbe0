/*
 * Reports a one-line status to systemd over its notify socket, and does nothing when the service
 * manager set no NOTIFY_SOCKET.
 */
#include "framework/service_status.h"

#include <systemd/sd-daemon.h>

#include <cstdlib>
#include <string>

#include "base/one_line_text.h"

namespace framework {

void SetServiceStatus(std::string_view text) {
  if (std::getenv("NOTIFY_SOCKET") == nullptr) return;
  const std::string message = "STATUS=" + base::OneLineText(text);
  sd_notify(0, message.c_str());
}

}  // namespace framework
