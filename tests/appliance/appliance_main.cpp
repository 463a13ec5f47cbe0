// The appliance's parts run without a screen: Qt's offscreen platform, GStreamer initialised
// without GST_DEBUG so that the debug system starts quiet.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("GST_DEBUG");
  testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  gst_init(nullptr, nullptr);
  return RUN_ALL_TESTS();
}
