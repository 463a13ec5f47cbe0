// Handing exceptions to the reporter: what is reported, where, by which handlers, on which
// thread, and what the UI thread does meanwhile.
#include "crash/reporter.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "crash/e_abort.h"
#include "crash/report_reader.h"
#include "reporter_fixture.h"

// Exported (not in an anonymous namespace) so that the crash stack can name them.
class EDirectShowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[gnu::noinline]] void PlayNextFileFailing() {
  throw EDirectShowException("Cannot render the file ($80040265).");
}

[[gnu::noinline]] void RescanFailing() {
  throw std::out_of_range("no such entry");
}

namespace crash {
namespace {

using crash_test::ReadFile;
using crash_test::ReporterTest;
using namespace std::chrono_literals;

std::exception_ptr Thrown(void (*thrower)()) {
  try {
    thrower();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

std::string ThreadName() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// What the test handlers saw; reset by each test.
struct Calls {
  std::atomic<int> first{0}, stopper{0}, after{0}, post{0}, on_success{0};
  std::atomic<bool> ran_on_ui{false};
  std::string thread_name;
  std::thread::id thread;
} g_calls;

void ResetCalls() {
  g_calls.first = g_calls.stopper = g_calls.after = g_calls.post = g_calls.on_success = 0;
  g_calls.thread_name.clear();
  g_calls.thread = {};
}

void CountFirst(IMEException&, bool&) {
  ++g_calls.first;
}
void SetHandled(IMEException&, bool& handled) {
  ++g_calls.stopper;
  handled = true;
}
void CountAfter(IMEException&, bool&) {
  ++g_calls.after;
}
void CountPost(IMEException&, bool&) {
  ++g_calls.post;
}
void CountOnSuccess(IMEException&, bool&) {
  ++g_calls.on_success;
}
void NameAndRecordThread(IMEException& report, bool&) {
  g_calls.thread = std::this_thread::get_id();
  g_calls.thread_name = ThreadName();
  report.SetBugReportFile("../Errors/named.mbr");
}
void ThrowBeforeNaming(IMEException&, bool&) {
  throw std::runtime_error("handler failed");
}

class ReporterBehaviour : public ReporterTest {
 protected:
  void SetUp() override { ResetCalls(); }
};

TEST_F(ReporterBehaviour, ReportNamesClassMessageSenderVersionsAndTheThrowingFunction) {
  setenv("QUORVEL_TEST_SECRET", "s3cr3t-value-never-in-reports", 1);
  Reporter reporter(Config());
  ASSERT_EQ(reporter.Start(), StartResult::kRunning);
  reporter.HandleException(Thrown(PlayNextFileFailing), "TfrmQuorvelPlayer");
  const std::string report = ReadFile(DefaultReportFile());
  for (const char* expected :
       {"=== crash report ===\r\n", "date/time         : 2024-01-31, 23:59:07\r\n",
        "exception class   : EDirectShowException\r\n",
        "exception message : Cannot render the file ($80040265).\r\n",
        "sender            : TfrmQuorvelPlayer\r\n", "file version      : 1.0.3.48\r\n",
        "product version   : 1.0.0.0\r\n", "count             : 1\r\n", "PlayNextFileFailing",
        "\r\nthreads:\r\n", "CrashReporter", "\r\nmodules:\r\n", "libc.so", "\r\nprocesses:\r\n",
        "\r\nhardware:\r\n  cpu: "}) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(report.find("s3cr3t-value-never-in-reports"), std::string::npos);
  unsetenv("QUORVEL_TEST_SECRET");
}

TEST_F(ReporterBehaviour, RepeatedExceptionFromOneThrowSiteIsFoldedAndCounted) {
  Reporter reporter(Config());
  reporter.Start();
  for (int i = 0; i < 3; ++i) reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  reporter.HandleException(Thrown(RescanFailing), "Timer1");
  const std::string content = ReadFile(DefaultReportFile());
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].count, 3);
  EXPECT_EQ(chunks[1].count, 1);
}

TEST_F(ReporterBehaviour, EAbortMakesNoReportAndCallsNoHandler) {
  registry_.Register(CountFirst, TSyncType::stDontSync, TExceptPhase::epQuickFiltering);
  registry_.Register(CountAfter, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(std::make_exception_ptr(EAbort()), "Application");
  reporter.Stop();
  EXPECT_EQ(g_calls.first + g_calls.after, 0);
  EXPECT_TRUE(ReportFiles().empty());
}

TEST_F(ReporterBehaviour, TheHandlersNameIsUsedWhileRegisteredAndTheDefaultAfterwards) {
  registry_.Register(NameAndRecordThread, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  registry_.Unregister(NameAndRecordThread);
  reporter.HandleException(Thrown(RescanFailing), "Timer1");
  EXPECT_EQ(SplitReports(ReadFile(dir_.Path() / "show" / "Errors" / "named.mbr")).size(), 1u);
  EXPECT_EQ(SplitReports(ReadFile(DefaultReportFile())).size(), 1u);
}

TEST_F(ReporterBehaviour, RegisteringAgainOnlyUpdatesSyncTypeAndPhase) {
  registry_.Register(CountFirst, TSyncType::stDontSync, TExceptPhase::epPostProcessing);
  registry_.Register(CountFirst, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  EXPECT_TRUE(registry_.ForPhase(TExceptPhase::epPostProcessing).empty());
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_EQ(g_calls.first, 1);
}

TEST_F(ReporterBehaviour, MainPhaseStopsAtTheFirstHandlerThatSetsHandled) {
  registry_.Register(CountFirst, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  registry_.Register(SetHandled, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  registry_.Register(CountAfter, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  registry_.Register(CountPost, TSyncType::stDontSync, TExceptPhase::epPostProcessing);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_EQ(g_calls.first, 1);
  EXPECT_EQ(g_calls.stopper, 1);
  EXPECT_EQ(g_calls.after, 0);
  EXPECT_EQ(g_calls.post, 0);
  EXPECT_TRUE(ReportFiles().empty()) << "a handled exception needs no report";
}

TEST_F(ReporterBehaviour, AFailingHandlerLeavesTheReportUnderTheDefaultName) {
  registry_.Register(ThrowBeforeNaming, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  registry_.Register(CountPost, TSyncType::stDontSync, TExceptPhase::epPostProcessing);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_EQ(SplitReports(ReadFile(DefaultReportFile())).size(), 1u);
  EXPECT_EQ(g_calls.post, 1);
}

TEST_F(ReporterBehaviour, HandlerWantingTheUiThreadRunsThereWhenItAnswers) {
  registry_.Register(NameAndRecordThread, TSyncType::stTrySyncCallAlways,
                     TExceptPhase::epMainPhase);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");  // on the UI thread
  EXPECT_EQ(g_calls.thread, std::this_thread::get_id());
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "show" / "Errors" / "named.mbr"));
}

TEST_F(ReporterBehaviour, UiThreadNotAnsweringIn1500msMovesTheHandlerToTheReporterThread) {
  registry_.Register(NameAndRecordThread, TSyncType::stTrySyncCallAlways,
                     TExceptPhase::epMainPhase);
  registry_.Register(CountOnSuccess, TSyncType::stTrySyncCallOnSuccess, TExceptPhase::epMainPhase);
  ReporterConfig config = Config();
  config.post_to_ui_thread = [](std::function<void()>) {};  // the UI thread never runs it
  Reporter reporter(std::move(config));
  reporter.Start();
  const auto start = std::chrono::steady_clock::now();
  std::thread other([&] { reporter.HandleException(Thrown(PlayNextFileFailing), "graph"); });
  other.join();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(g_calls.thread_name, "CrashReporter");
  EXPECT_EQ(g_calls.on_success, 0) << "a handler that only wants the UI thread is skipped";
  EXPECT_GE(waited, 1500ms);
  EXPECT_LT(waited, 30s);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "show" / "Errors" / "named.mbr"));
}

TEST_F(ReporterBehaviour, AReportMadeWhileTheUiThreadWaitsForAnotherIsQueuedBehindIt) {
  registry_.Register(NameAndRecordThread, TSyncType::stTrySyncCallAlways,
                     TExceptPhase::epMainPhase);
  Reporter* reporter_ptr = nullptr;
  bool nested_done = false;
  int pumps_while_waiting = 0;
  ReporterConfig config = Config();
  config.pump_messages = [&] {
    ui_.Pump();
    ++pumps_while_waiting;
    if (pumps_while_waiting == 1) {  // a timer tick that fails, nested in the first report
      reporter_ptr->HandleException(Thrown(RescanFailing), "Timer1");
      nested_done = true;
    }
  };
  Reporter reporter(std::move(config));
  reporter_ptr = &reporter;
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "TfrmQuorvelPlayer");
  EXPECT_TRUE(nested_done);
  const std::string content = ReadFile(dir_.Path() / "show" / "Errors" / "named.mbr");
  const auto first = content.find("EDirectShowException");
  const auto second = content.find("std::out_of_range");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second) << "reports are stored in the order they arrived";
}

TEST_F(ReporterBehaviour, DamagedProgramFileIsNotCheckedWhenNotStamped) {
  // The test executable carries an unstamped slot: the check is skipped.
  ReporterConfig config = Config();
  bool shown = false;
  config.program_file = "/proc/self/exe";
  config.show_message = [&](const std::string&) { shown = true; };
  Reporter reporter(std::move(config));
  EXPECT_EQ(reporter.Start(), StartResult::kRunning);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace crash
