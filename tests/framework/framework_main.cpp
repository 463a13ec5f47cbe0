// The framework's behaviour does not depend on a screen: Qt's offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  framework::TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
