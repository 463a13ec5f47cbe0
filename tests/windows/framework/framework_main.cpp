// The framework's tests run on one application object, as the program does; a test that
// ends the process (a close request, the end of the session) runs in a child process of its
// own (a death test), which makes its own.
#include <gtest/gtest.h>

#include "framework/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  framework::TApplication application(argc, argv);
  application.Initialize();
  return RUN_ALL_TESTS();
}
