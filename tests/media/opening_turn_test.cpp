// The turn of a file reads its opening by one rule, whether the file was opened at its turn or
// prepared ahead: the wait is bounded from the turn, and the opening's failure is told at the
// turn, not before, as the first failure the opening met. The clock is given, not read.
#include "media/opening_turn.h"

#include <gtest/gtest.h>

#include <chrono>

namespace media_test {
namespace {

using namespace std::chrono_literals;
using media::OpeningTurn;
using Verdict = OpeningTurn::Verdict;

constexpr OpeningTurn::Clock::time_point kStart{};

// However long before its turn a file began opening (a prepared file's begins a second before
// the file before ends, or at once when that file's length is unknown), it has the whole limit
// from its turn, as a file opened at its turn has.
TEST(OpeningTurn, AFileStillOpeningHasTheWholeLimitFromItsTurnHoweverEarlyItBegan) {
  for (const auto ahead : {0ms, 1000ms, 45000ms}) {
    SCOPED_TRACE(ahead.count());
    OpeningTurn turn;
    const auto at_turn = kStart + ahead;
    EXPECT_EQ(turn.At(at_turn - 1ms), Verdict::kWaiting);
    EXPECT_EQ(turn.Deadline(), OpeningTurn::Clock::time_point::max());
    turn.Begin(at_turn);
    EXPECT_EQ(turn.Deadline(), at_turn + OpeningTurn::kLimit);
    EXPECT_EQ(turn.At(at_turn + OpeningTurn::kLimit - 1ms), Verdict::kWaiting);
    EXPECT_EQ(turn.At(at_turn + OpeningTurn::kLimit), Verdict::kTimedOut);
  }
}

// Only the turn counts the bound: a second Begin (a wait asked again) gives no more time.
TEST(OpeningTurn, TheBoundCountsFromTheFirstTurnOnly) {
  OpeningTurn turn;
  turn.Begin(kStart, 2s);
  turn.Begin(kStart + 1s, 2s);
  EXPECT_EQ(turn.Deadline(), kStart + 2s);
  EXPECT_EQ(turn.At(kStart + 2s), Verdict::kTimedOut);
}

// A failure met while the file was prepared is not told before its turn; at its turn the
// first failure is told, and a later one changes nothing. A file that was ready and then
// failed while it waited fails too.
TEST(OpeningTurn, AFailureIsToldFromTheTurnOnAsTheFirstOneMet) {
  for (const bool ready_first : {false, true}) {
    SCOPED_TRACE(ready_first);
    OpeningTurn turn;
    if (ready_first) turn.Outcome().Ready();
    turn.Outcome().Fail({media::codes::VFW_E_CANNOT_RENDER, "first"});
    EXPECT_EQ(turn.At(kStart + 1h), Verdict::kWaiting) << "told before the turn";
    turn.Begin(kStart + 1h);
    turn.Outcome().Fail({media::codes::E_FAIL, "second"});
    EXPECT_EQ(turn.At(kStart + 1h), Verdict::kFailed);
    EXPECT_EQ(turn.Failure().Code, media::codes::VFW_E_CANNOT_RENDER);
    EXPECT_EQ(turn.Failure().Text, "first");
  }
}

// An opening that settled is taken as it settled, even when the turn reads it once the bound
// has passed (the wait that ended then may have been woken late).
TEST(OpeningTurn, AnOpeningThatSettledIsTakenAsItSettledAfterTheBoundToo) {
  struct Case {
    const char* name;
    bool fail;
    Verdict told;
  } cases[] = {{"ready", false, Verdict::kReady}, {"failed", true, Verdict::kFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpeningTurn turn;
    turn.Begin(kStart, 2s);
    EXPECT_EQ(turn.At(kStart), Verdict::kWaiting);
    if (c.fail) {
      turn.Outcome().Fail({media::codes::E_FAIL, "failed"});
    } else {
      turn.Outcome().Ready();
    }
    EXPECT_EQ(turn.At(kStart + 1s), c.told);
    EXPECT_EQ(turn.At(kStart + 1h), c.told);
  }
}

}  // namespace
}  // namespace media_test
