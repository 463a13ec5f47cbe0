#pragma once

#include <memory>
#include <string>

#include "e2e/player_process.h"
#include "support/temp_dir.h"

namespace e2e {

// A Wayland desktop without a screen, as a test's stage: weston on its headless backend with
// XWayland, in a runtime folder of its own. XWayland opens an X display of its own, which the
// compositor starts on the first X client's connection. Weston ends (and XWayland with it) when
// this object goes.
class WaylandSession {
 public:
  // Whether weston and XWayland are installed.
  static bool Available();

  // Starts weston and waits until it listens for X clients; throws std::runtime_error (with
  // weston's log) when it does not.
  WaylandSession();
  ~WaylandSession();
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;

  // What a Wayland session puts into its programs' environment.
  const std::string& RuntimeDir() const { return runtime_.Path(); }
  const std::string& WaylandDisplay() const { return wayland_display_; }
  const std::string& XDisplay() const { return x_display_; }

 private:
  std::string Log() const;

  testing_support::TempDir runtime_;
  std::string wayland_display_ = "quorvel-test";
  std::unique_ptr<PlayerProcess> weston_;
  std::string x_display_;
};

}  // namespace e2e
