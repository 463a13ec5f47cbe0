#include "media/dshow/dshow_api.h"

#include <gtest/gtest.h>

#include "media/platform_start.h"

// The tests run on one thread, which joins COM's single-threaded apartment as the player's UI
// thread does, through the media layer's own start.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  media::PlatformStart start;
  return RUN_ALL_TESTS();
}
