#include "framework/service_status.h"

#include <systemd/sd-daemon.h>

#include <cstdlib>
#include <string>

namespace framework {

void SetServiceStatus(std::string_view text) {
  if (std::getenv("NOTIFY_SOCKET") == nullptr) return;
  std::string message = "STATUS=";
  message.reserve(message.size() + text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    message.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
  }
  sd_notify(0, message.c_str());
}

}  // namespace framework
