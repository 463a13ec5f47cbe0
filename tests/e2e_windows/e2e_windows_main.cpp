// The Windows program's end-to-end tests: one Wine prefix for the whole run (WinePrefix), and
// the Qt event loop that the tests' waits run on.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "e2e_windows/wine_prefix.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  ::testing::AddGlobalTestEnvironment(new e2e_windows::WinePrefix);
  return RUN_ALL_TESTS();
}
