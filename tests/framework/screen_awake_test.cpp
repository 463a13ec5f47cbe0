/*
 * Tests ScreenAwake against two screen savers: the X server's own saver, shortened to two seconds
 * through ShortScreenSaver, and a fake desktop screen saver on a session bus private to the run.
 * The X tests read the server's saver state. The session-bus tests compare the exact list of calls
 * the fake recorded, so a repeated Hold, a release, a destruction or a late Inhibit answer each
 * show up as one precise call sequence. Every test skips unless Qt runs on xcb. The fake bus is
 * started by the first test that needs it and is removed once, after the whole run, by a global
 * test environment.
 */
#include "framework/screen_awake.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/fake_screen_saver.h"
#include "framework/x_screen_saver.h"
#include "support/wait.h"

namespace framework {
namespace {

using namespace std::chrono_literals;
using testing_support::WaitUntil;

// GTEST_SKIP only returns from this helper, so each caller has to check IsSkipped itself before
// going on.
void SkipWithoutX() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    GTEST_SKIP() << "no X display: run under xvfb-run -a -s \"-screen 0 1024x768x24\"";
  }
}

// The X server's saver, started after two idle seconds.
class ScreenSaverTest : public testing::Test {
 protected:
  static constexpr auto kTimeout = 2s;
  // Long enough for the saver to have started three times over.
  static constexpr auto kWellPastTimeout = 3 * kTimeout;
  // With a two-second timeout this gives the saver ten times its delay to show up once a hold is
  // released.
  static constexpr auto kBound = 20s;

  void SetUp() override {
    SkipWithoutX();
    // Returning here means a skipped test never builds ShortScreenSaver, which throws when there
    // is no display or no MIT-SCREEN-SAVER extension.
    if (IsSkipped()) return;
    saver_.emplace(kTimeout);
  }

  bool ComesOn() const { return saver_->ComesOnWithin(kBound); }

  std::optional<testing_support::ShortScreenSaver> saver_;
};

TEST_F(ScreenSaverTest, StaysOffWhileHeldAndComesOnOnceReleased) {
  ScreenAwake awake;
  awake.Hold(true);
  // Six seconds under the hold with the saver still off shows that the hold, not the timing, kept
  // it away.
  EXPECT_FALSE(saver_->ComesOnWithin(kWellPastTimeout));
  awake.Hold(false);
  EXPECT_TRUE(ComesOn());
}

TEST_F(ScreenSaverTest, OneReleaseEndsAHoldAskedForTwice) {
  ScreenAwake awake;
  awake.Hold(true);
  // The second Hold(true) must not count as a second hold, or the single release below would leave
  // the screen held.
  awake.Hold(true);
  awake.Hold(false);
  EXPECT_TRUE(ComesOn());
}

TEST_F(ScreenSaverTest, AHoldEndsWithItsObject) {
  {
    ScreenAwake awake;
    awake.Hold(true);
  }
  EXPECT_TRUE(ComesOn());
}

// The desktop's own screen saver, on a session bus of the tests' own. Qt connects to the
// session bus once per process, so one bus serves every test from the first that asks for it
// to the end of the run.
class SessionBus : public testing::Environment {
 public:
  // The address is set before Qt first connects to the session bus, and Qt connects only once per
  // process, so every later call returns this same fake.
  static testing_support::FakeScreenSaver& Get() {
    if (fake_ == nullptr) {
      fake_ = new testing_support::FakeScreenSaver;
      setenv("DBUS_SESSION_BUS_ADDRESS", fake_->Address().c_str(), 1);
    }
    return *fake_;
  }

  // Runs once, after every test.
  void TearDown() override {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    delete fake_;
    fake_ = nullptr;
  }

 private:
  static testing_support::FakeScreenSaver* fake_;
};
testing_support::FakeScreenSaver* SessionBus::fake_ = nullptr;
testing::Environment* const kSessionBus = testing::AddGlobalTestEnvironment(new SessionBus);

class SessionScreenSaverTest : public testing::Test {
 protected:
  void SetUp() override {
    SkipWithoutX();
    if (IsSkipped()) return;
    fake_ = &SessionBus::Get();
    // Each test expects its calls from the start, with the first cookie numbered 1, so anything
    // earlier tests left on the shared fake is cleared.
    fake_->Reset();
  }

  bool Received(const std::vector<std::string>& calls) {
    // Calls arrive asynchronously, so this polls; the comparison is exact, so an extra or
    // reordered call fails it.
    return WaitUntil([&] { return fake_->Calls() == calls; });
  }

  testing_support::FakeScreenSaver* fake_ = nullptr;
};

TEST_F(SessionScreenSaverTest, InhibitsOncePerHoldAndHandsBackTheCookieOnRelease) {
  ScreenAwake awake;
  awake.Hold(true);
  ASSERT_TRUE(Received({"Inhibit"}));
  awake.Hold(true);
  awake.Hold(false);
  awake.Hold(false);
  awake.Hold(true);
  // Trace: the second Hold(true) sends nothing, the first Hold(false) hands back cookie 1, the
  // second Hold(false) sends nothing, and the new hold's Inhibit gets cookie 2.
  EXPECT_TRUE(Received({"Inhibit", "UnInhibit 1", "Inhibit"}));
  awake.Hold(false);
  EXPECT_TRUE(Received({"Inhibit", "UnInhibit 1", "Inhibit", "UnInhibit 2"}));
}

TEST_F(SessionScreenSaverTest, HandsBackTheCookieWhenItsObjectGoes) {
  {
    ScreenAwake awake;
    awake.Hold(true);
    ASSERT_TRUE(Received({"Inhibit"}));
  }
  EXPECT_TRUE(Received({"Inhibit", "UnInhibit 1"}));
}

// What happens to a hold while the desktop has not answered Inhibit yet, and after.
struct LateAnswerCase {
  const char* name;
  std::function<void(std::unique_ptr<ScreenAwake>& awake)> before_answer;
  std::function<void(std::unique_ptr<ScreenAwake>& awake)> after_answer;
};

class LateAnswerTest : public SessionScreenSaverTest,
                       public testing::WithParamInterface<LateAnswerCase> {};

// The fake keeps back its answer to Inhibit while before_answer runs; whatever the case does,
// exactly one UnInhibit, with the late cookie 1, must follow.
TEST_P(LateAnswerTest, KeepsOneInhibitionAndHandsItsCookieBack) {
  fake_->HoldBackAnswers(true);
  auto awake = std::make_unique<ScreenAwake>();
  awake->Hold(true);
  ASSERT_TRUE(Received({"Inhibit"}));
  GetParam().before_answer(awake);
  fake_->AnswerHeldBack();
  GetParam().after_answer(awake);
  EXPECT_TRUE(Received({"Inhibit", "UnInhibit 1"}));
}

void Release(std::unique_ptr<ScreenAwake>& awake) {
  awake->Hold(false);
}
void Destroy(std::unique_ptr<ScreenAwake>& awake) {
  awake.reset();
}
// In the HeldAgain case the new hold rides on the Inhibit still pending, so no second Inhibit may
// appear; after_answer then releases it.
void ReleaseAndHoldAgain(std::unique_ptr<ScreenAwake>& awake) {
  awake->Hold(false);
  awake->Hold(true);
}
void Nothing(std::unique_ptr<ScreenAwake>&) {}

INSTANTIATE_TEST_SUITE_P(Holds, LateAnswerTest,
                         testing::Values(LateAnswerCase{"Released", &Release, &Nothing},
                                         LateAnswerCase{"Destroyed", &Destroy, &Nothing},
                                         LateAnswerCase{"HeldAgain", &ReleaseAndHoldAgain,
                                                        &Release}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework
