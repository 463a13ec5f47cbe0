// The UI thread waiting for its report inside the application's event loop, pumped by the
// framework: a close request (the application quitting) while the reporter thread is held.
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/ui_thread.h"
#include "reporter_fixture.h"

namespace crash {
namespace {

using crash_test::ReportHold;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class UiThreadWait : public crash_test::ReporterTest {};

TEST_F(UiThreadWait, QuittingDuringAReportEndsTheWaitWithinTheBoundAndThePumpingAtOnce) {
  int argc = 1;
  char name[] = "quorvel_crash_ui_wait_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  ReporterConfig config = Config();
  config.ui_answer_timeout = 500ms;
  ReportHold* hold_ptr = nullptr;
  bool quitting = false;
  int pumps_after_quit = 0;
  config.pump_messages = [&] {
    // A pump that spins is stopped soon, not only at the hold's bound.
    if (quitting && ++pumps_after_quit == 100) hold_ptr->Release();
    return framework::ProcessPendingEvents(20);
  };
  Reporter reporter(std::move(config));
  ReportHold hold(registry_);
  hold_ptr = &hold;
  Clock::time_point quit_at, returned_at;
  hold.OnHeld([&] {  // the close request comes while the report is being made
    QMetaObject::invokeMethod(&application, [&] {
      quitting = true;
      quit_at = Clock::now();
      QCoreApplication::quit();
    });
  });
  reporter.Start();
  QTimer::singleShot(0, &application, [&] {  // a timer tick that fails
    reporter.HandleException(std::make_exception_ptr(std::runtime_error("tick")), "Timer1");
    returned_at = Clock::now();
  });
  application.exec();
  EXPECT_TRUE(quitting);
  EXPECT_EQ(pumps_after_quit, 0) << "the pump reported the loop's end at the quit";
  EXPECT_TRUE(hold.Holding()) << "the wait ended while the report was still being made";
  EXPECT_GE(returned_at - quit_at, 500ms);
  EXPECT_LT(returned_at - quit_at, 10s);
}

}  // namespace
}  // namespace crash
