#include "e2e/wayland_session.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kWeston = "/usr/bin/weston";
constexpr const char* kXWayland = "/usr/bin/Xwayland";
// Weston's log line once its X socket listens: "xserver listening on display :N".
constexpr const char* kListening = "xserver listening on display ";
constexpr auto kStartBound = 20s;
constexpr auto kEndBound = 10s;

// The X display named in the log, or nothing yet.
std::string ListeningDisplay(const std::string& log) {
  const std::size_t at = log.find(kListening);
  if (at == std::string::npos) return {};
  const std::size_t start = at + std::string(kListening).size();
  const std::size_t end = log.find('\n', start);
  if (end == std::string::npos) return {};
  return log.substr(start, end - start);
}

}  // namespace

bool WaylandSession::Available() {
  return access(kWeston, X_OK) == 0 && access(kXWayland, X_OK) == 0;
}

WaylandSession::WaylandSession() {
  // Weston takes its socket folder from the environment: env gives it ours and becomes weston.
  weston_ = std::make_unique<PlayerProcess>(
      "/usr/bin/env", runtime_ / "weston.stderr",
      std::vector<std::string>{"XDG_RUNTIME_DIR=" + RuntimeDir(), kWeston,
                               "--backend=headless-backend.so", "--xwayland", "--no-config",
                               "--idle-time=0", "--socket=" + wayland_display_,
                               "--log=" + runtime_ / "weston.log"});
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  while ((x_display_ = ListeningDisplay(Log())).empty()) {
    if (!weston_->IsRunning() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("weston did not start with XWayland:\n" + Log());
    }
    std::this_thread::sleep_for(20ms);
  }
}

WaylandSession::~WaylandSession() {
  weston_->Signal(SIGTERM);
  weston_->WaitForExit(kEndBound);
}

std::string WaylandSession::Log() const {
  std::ifstream file(runtime_ / "weston.log");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace e2e
