// ScreenAwake acts on the X display and the session bus: these tests run Qt's X11 platform on
// the display xvfb-run gives (without one they skip), and see no session bus but the one a
// test starts itself, whatever session the tests were started from.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen", 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const testing_support::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
