// The player's tests run on one application object, as the program does.
#include <gtest/gtest.h>

#include "framework/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  framework::TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
