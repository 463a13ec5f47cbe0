// The player's logic runs here without a screen: Qt's offscreen platform, and no X display
// for the renderer to open.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("DISPLAY");
  gst_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  framework::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
