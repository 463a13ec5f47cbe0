#include "media/stall_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace media {
namespace {

using std::chrono::seconds;
using Time = PlayProgress::Time;

// A file looked at every second, with a stall limit of 10 s: where it stood each time, and
// whether that was a stall.
struct Look {
  std::optional<int> running_s;
  std::optional<int> position_s;
  std::optional<int> delivered_s;
  bool stalled;
};

std::optional<Time> Seconds(std::optional<int> value) {
  if (!value) return std::nullopt;
  return seconds(*value);
}

void ExpectLooks(const std::vector<Look>& looks) {
  StallWatch watch(seconds(10));
  const auto start = StallWatch::Clock::now();
  watch.Started(start);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const Look& look = looks[i];
    const PlayProgress progress{Seconds(look.running_s), Seconds(look.position_s),
                                Seconds(look.delivered_s), std::nullopt};
    EXPECT_EQ(watch.Stalled(progress, start + seconds(i)), look.stalled) << "look " << i;
  }
}

TEST(StallWatch, AFileWhoseRunningTimePassesItsLastDataByTheLimitHasStalled) {
  ExpectLooks({{0, {}, 1, false}, {5, {}, 1, false}, {11, {}, 1, false}, {12, {}, 1, true}});
}

TEST(StallWatch, APictureDeliveredWithItsWholeTimeAheadIsNoStall) {
  // A slide standing 15 s, delivered at once: its data ends ahead of the running time.
  ExpectLooks({{0, 0, 15, false}, {14, 14, 15, false}, {20, 20, 30, false}});
}

TEST(StallWatch, APositionThatStandsStillForTheLimitIsAStall) {
  std::vector<Look> looks = {{{}, 3, {}, false}};
  for (int i = 1; i < 10; ++i) looks.push_back({{}, 3, {}, false});
  looks.push_back({{}, 3, {}, true});
  ExpectLooks(looks);
}

TEST(StallWatch, WhatThePlatformCannotTellNeverMakesAStall) {
  std::vector<Look> looks;
  for (int i = 0; i < 30; ++i) looks.push_back({{}, {}, {}, false});
  ExpectLooks(looks);
}

// The end of a file is held until its last picture's time has run, and never past its length.
TEST(TimeLeftToPlay, IsTheLastDataTimeStillAheadCappedByTheLength) {
  struct Case {
    std::optional<int> running_s, delivered_s, duration_s;
    int left_s;
  };
  const std::vector<Case> cases = {
      {30, 45, 45, 15},    // a slide's last picture shown at its start
      {30, 45, {}, 15},    // length unknown
      {30, 3600, 45, 15},  // a last time beyond the length
      {45, 45, 45, 0},     // ended on time
      {46, 45, 45, 0},     // ended late
      {{}, 45, 45, 0},     // running time unknown
      {30, {}, 45, 0},     // nothing delivered
  };
  for (const Case& c : cases) {
    const PlayProgress progress{Seconds(c.running_s), std::nullopt, Seconds(c.delivered_s),
                                Seconds(c.duration_s)};
    EXPECT_EQ(TimeLeftToPlay(progress), seconds(c.left_s));
  }
}

}  // namespace
}  // namespace media
