#include "media/take_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace media {
namespace {

using std::chrono::milliseconds;

// Takes one after another: how long each lasted, and how long its end is held back.
TEST(TakePacer, HoldsBackOnlyTakesThatEndAlmostAtOnceAndMoreSoTheMoreOfThemComeInARow) {
  struct Take {
    int lasted_ms;
    int held_ms;
  };
  const std::vector<Take> takes = {
      {2000, 0},   // a normal clip
      {200, 0},    // a short clip is not slowed
      {0, 150},    // ends at once: held to the shortest take
      {10, 290},   // the next one in a row: twice as long, less what it lasted
      {0, 600},
      {0, 1200},
      {0, 2400},
      {0, 4800},
      {0, 5000},   // never longer than the longest hold
      {0, 5000},
      {400, 0},    // a take of normal length starts the count afresh
      {0, 150},
  };
  TakePacer pacer;
  TakePacer::Clock::time_point now{};
  for (size_t i = 0; i < takes.size(); ++i) {
    SCOPED_TRACE(i);
    pacer.Started(now);
    now += milliseconds(takes[i].lasted_ms);
    const auto held = pacer.HoldBeforeEnd(now);
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(held).count(), takes[i].held_ms);
    now += held;
  }
}

}  // namespace
}  // namespace media
