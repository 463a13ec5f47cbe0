// TTimer on the thread's timers: ticks, the count started afresh by switching on, and the
// same value changing nothing. Intervals are long enough that a restart and its absence lie
// hundreds of milliseconds apart.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "framework/timer.h"
#include "framework/ui_thread.h"
#include "support/wait.h"
#include "test_form.h"

namespace framework::testing_win32 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing_support::WaitUntil;

using TimerTest = FormTest;

// Handles messages for `wait`: the test's own clock moves on while the timer may tick.
void Pass(milliseconds wait) {
  const auto until = Clock::now() + wait;
  while (Clock::now() < until) {
    ProcessPendingEvents(
        static_cast<int>(std::chrono::duration_cast<milliseconds>(until - Clock::now()).count()) +
        1);
  }
}

TEST_F(TimerTest, TicksRepeatWhileOnAndStopWhenOff) {
  TTimer timer("Timer1", true, 30);
  int ticks = 0;
  timer.OnTimer = [&](TTimer& sender) {
    EXPECT_EQ(&sender, &timer);
    if (++ticks == 3) sender.SetEnabled(false);
  };
  ASSERT_TRUE(WaitUntil([&] { return ticks == 3; }));
  Pass(milliseconds(200));
  EXPECT_EQ(ticks, 3);
}

TEST_F(TimerTest, ADisabledOrZeroIntervalTimerNeverTicks) {
  TTimer off("Timer1", false, 20);
  TTimer zero("Timer2", true, 0);
  int ticks = 0;
  off.OnTimer = zero.OnTimer = [&](TTimer&) { ++ticks; };
  Pass(milliseconds(200));
  EXPECT_EQ(ticks, 0);
}

struct RestartCase {
  const char* name;
  void (*poke)(TTimer&);
  bool restarts;
};

// Poked 600 ms into a 1000 ms count: a restart puts the first tick at 1600 ms, none leaves it
// at 1000 ms.
TEST_F(TimerTest, SwitchingOnRestartsTheCountAndTheSameValueChangesNothing) {
  const RestartCase cases[] = {
      {"off and on",
       [](TTimer& t) {
         t.SetEnabled(false);
         t.SetEnabled(true);
       },
       true},
      {"new interval", [](TTimer& t) { t.SetInterval(999); }, true},
      {"on again", [](TTimer& t) { t.SetEnabled(true); }, false},
      {"same interval", [](TTimer& t) { t.SetInterval(1000); }, false},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = Clock::now();
    Clock::time_point first_tick{};
    TTimer timer("Timer1", true, 1000);
    timer.OnTimer = [&](TTimer& sender) {
      first_tick = Clock::now();
      sender.SetEnabled(false);
    };
    Pass(milliseconds(600));
    c.poke(timer);
    ASSERT_TRUE(WaitUntil([&] { return first_tick != Clock::time_point{}; }));
    const auto after = first_tick - start;
    if (c.restarts)
      EXPECT_GE(after, milliseconds(1550));
    else
      EXPECT_LT(after, milliseconds(1300));
  }
}

TEST_F(TimerTest, AFailingTickIsReportedWithTheTimerAsSenderAndTicksGoOn) {
  TTimer timer("Timer1", true, 30);
  int ticks = 0;
  timer.OnTimer = [&](TTimer&) {
    if (++ticks == 1) throw std::runtime_error("rescan failed");
  };
  ASSERT_TRUE(WaitUntil([&] { return ticks >= 2; }));
  EXPECT_EQ(g_journal.front(), "reported from Timer1: rescan failed");
}

}  // namespace
}  // namespace framework::testing_win32
