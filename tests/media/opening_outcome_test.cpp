// The outcome of a file's opening as the turn reads it: one failure, told once, and an error
// after the file was ready kept apart as one of its play.
#include "media/opening_outcome.h"

#include <gtest/gtest.h>

namespace media_test {
namespace {

using media::GraphFailure;
using media::OpeningOutcome;
using State = OpeningOutcome::State;

TEST(OpeningOutcome, TheFirstFailureCountsAndAFailedOpeningStaysFailed) {
  OpeningOutcome outcome;
  EXPECT_EQ(outcome.Now(), State::kOpening);
  outcome.Fail({media::codes::VFW_E_CANNOT_RENDER, "first"});
  outcome.Fail({media::codes::E_FAIL, "second"});
  outcome.Ready();
  EXPECT_EQ(outcome.Now(), State::kFailed);
  EXPECT_EQ(outcome.Failure().Code, media::codes::VFW_E_CANNOT_RENDER);
  EXPECT_EQ(outcome.Failure().Text, "first");
  EXPECT_FALSE(outcome.TakeLateError());
}

TEST(OpeningOutcome, AnErrorAfterTheFileWasReadyIsItsPlaysAndIsTakenOnce) {
  OpeningOutcome outcome;
  outcome.Ready();
  outcome.Fail({media::codes::E_FAIL, "late"});
  outcome.Fail({media::codes::E_FAIL, "later"});
  EXPECT_EQ(outcome.Now(), State::kReady);
  const std::optional<GraphFailure> late = outcome.TakeLateError();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->Text, "late");
  outcome.Fail({media::codes::E_FAIL, "after it was told"});
  EXPECT_FALSE(outcome.TakeLateError());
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
