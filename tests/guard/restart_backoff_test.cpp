/*
 * Checks RestartBackoff::After, which maps how long the show ran before it failed to the wait
 * before its restart. Runs of a minute or longer each get one second. Two-second runs double the
 * wait from one second up to sixty. A single long run brings the count back to the start.
 */
#include "guard/restart_backoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace guard {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The waits the guard gives after each of `runs`, in order.
std::vector<milliseconds> WaitsAfter(const std::vector<milliseconds>& runs) {
  RestartBackoff backoff;
  std::vector<milliseconds> waits;
  // Each call uses a fresh backoff, so the runs given are the whole history.
  for (milliseconds run : runs) waits.push_back(backoff.After(run));
  return waits;
}

TEST(RestartBackoff, AShowThatFailsAfterPlayingAWhileIsBackAfterASecondEveryTime) {
  EXPECT_EQ(WaitsAfter({10min, 2min, 61s, 5h}), (std::vector<milliseconds>{1s, 1s, 1s, 1s}));
}

TEST(RestartBackoff, ACrashLoopWaitsTwiceAsLongEachTimeUpToAMinute) {
  EXPECT_EQ(WaitsAfter({2s, 2s, 2s, 2s, 2s, 2s, 2s, 2s}),
            (std::vector<milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s}));
}

TEST(RestartBackoff, OneSteadyRunEndsTheLoopsLongWaits) {
  EXPECT_EQ(WaitsAfter({2s, 2s, 2s, 1min, 2s}), (std::vector<milliseconds>{1s, 2s, 4s, 1s, 2s}));
}

}  // namespace
}  // namespace guard
