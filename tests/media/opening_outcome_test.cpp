// The outcome of a file's opening as the turn reads it: one failure, told once.
#include "media/opening_outcome.h"

#include <gtest/gtest.h>

namespace media_test {
namespace {

using media::OpeningOutcome;
using State = OpeningOutcome::State;

// A failure after the file was ready fails it too; the first failure is the one told.
TEST(OpeningOutcome, TheFirstFailureCountsAlsoAfterTheFileWasReady) {
  for (const bool ready_first : {false, true}) {
    SCOPED_TRACE(ready_first);
    OpeningOutcome outcome;
    EXPECT_EQ(outcome.Now(), State::kOpening);
    if (ready_first) outcome.Ready();
    outcome.Fail({media::codes::VFW_E_CANNOT_RENDER, "first"});
    outcome.Fail({media::codes::E_FAIL, "second"});
    outcome.Ready();
    EXPECT_EQ(outcome.Now(), State::kFailed);
    EXPECT_EQ(outcome.Failure().Code, media::codes::VFW_E_CANNOT_RENDER);
    EXPECT_EQ(outcome.Failure().Text, "first");
  }
}

TEST(OpeningOutcome, AFileReadyStaysReadyUntilItFails) {
  OpeningOutcome outcome;
  outcome.Ready();
  outcome.Ready();
  EXPECT_EQ(outcome.Now(), State::kReady);
}

TEST(FileNumbers, EachFileGetsANewNumberAndOnlyTheFileInTheGraphIsCurrent) {
  media::FileNumbers numbers;
  EXPECT_EQ(numbers.Current(), 0u);
  EXPECT_FALSE(numbers.IsCurrent(0));
  const std::uint64_t first = numbers.Enter();
  const std::uint64_t second = numbers.Enter();
  EXPECT_NE(first, second);
  EXPECT_FALSE(numbers.IsCurrent(first));
  EXPECT_TRUE(numbers.IsCurrent(second));
  numbers.Leave();
  EXPECT_FALSE(numbers.IsCurrent(second));
  EXPECT_GT(numbers.Enter(), second);
}

}  // namespace
}  // namespace media_test
