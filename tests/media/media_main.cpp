// The graph runs here for real, on generated clips, with a renderer that needs no screen.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gst_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  framework::TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
