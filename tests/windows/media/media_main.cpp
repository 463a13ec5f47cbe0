#include "media/dshow/dshow_api.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "media/platform_start.h"

// The tests run on one thread, which joins COM's single-threaded apartment as the player's UI
// thread does, through the media layer's own start. That start's end ends the process at once,
// with the code of a normal end, while a thread of the graph's is still in the platform's
// modules (a stalled file's stop, say): a run with a failed test ends here with its own code
// before that, so that it is never told as passed.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  media::PlatformStart start;
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  if (result != 0) TerminateProcess(GetCurrentProcess(), result);
  return result;
}
