// Handing exceptions to the reporter: what is reported, where, by which handlers, on which
// thread, and what the UI thread does meanwhile.
#include "crash/reporter.h"

#include <pthread.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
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

// Not inlined, so the throw keeps a frame of its own whose name can appear in the report's stack.
[[gnu::noinline]] void PlayNextFileFailing() {
  throw EDirectShowException("Cannot render the file ($80040265).");
}

// A second throw site with another exception class, so its reports stay apart from those of
// PlayNextFileFailing.
[[gnu::noinline]] void RescanFailing() {
  throw std::out_of_range("no such entry");
}

namespace crash {
namespace {

using crash_test::ReadFile;
using crash_test::ReporterTest;
using crash_test::ReportHold;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Turns a throwing function into the exception_ptr the reporter takes; a function that returns
// normally gives a null pointer.
std::exception_ptr Thrown(void (*thrower)()) {
  try {
    thrower();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// The buffer is zero-filled, so a failed pthread_getname_np gives an empty string.
std::string ThreadName() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// What the test handlers saw; reset by each test.
struct Calls {
  // Atomic because handlers may run on the reporter thread while the test reads the counts.
  std::atomic<int> first{0}, stopper{0}, after{0}, post{0}, on_success{0};
  std::atomic<bool> ran_on_ui{false};
  std::string thread_name;
  std::thread::id thread;
} g_calls;

// Called from SetUp, since g_calls outlives each test.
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
// Records where it ran and renames the report relative to the program's folder, so the report
// lands in show/Errors/named.mbr below the temporary folder.
void NameAndRecordThread(IMEException& report, bool&) {
  g_calls.thread = std::this_thread::get_id();
  g_calls.thread_name = ThreadName();
  report.SetBugReportFile("../Errors/named.mbr");
}
// Throws before renaming, to show a failing handler neither stops post-processing nor keeps the
// report from its default name.
void ThrowBeforeNaming(IMEException&, bool&) {
  throw std::runtime_error("handler failed");
}

class ReporterBehaviour : public ReporterTest {
 protected:
  void SetUp() override { ResetCalls(); }
};

// The report goes to the default file in the program's folder, named by the fixed clock's date.
// Each expected piece is a fixed field padded to one column, the throwing function's name from the
// stack, or a section head. The value put in the environment just before must not appear anywhere
// in the report.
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
        "\r\nhardware:\r\n  cpu: ", "\r\nregisters:\r\n  rax ", "\r\nstack dump:\r\n  ",
        "\r\ndisassembly:\r\n  "}) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(report.find("s3cr3t-value-never-in-reports"), std::string::npos);
  unsetenv("QUORVEL_TEST_SECRET");
}

// Waits `depth` calls deep until `release` is set, so that its stack has frames to list.
[[gnu::noinline]] int WaitDeep(int depth, std::mutex& mutex, std::condition_variable& changed,
                               const bool& release) {
  // Each level adds one frame; adding 1 to the result keeps the recursion from becoming a tail
  // call that would reuse the frame.
  if (depth > 0) return WaitDeep(depth - 1, mutex, changed, release) + 1;
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return release; });
  return 0;
}

// A hundred threads wait twelve calls deep while the report is made, then are released and joined
// before the file is read.
TEST_F(ReporterBehaviour, AReportOfAProcessWithManyThreadsListsThemAllAndStaysSmall) {
  constexpr int kThreads = 100;
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] { WaitDeep(12, mutex, changed, release); });
  }
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  for (std::thread& thread : threads) thread.join();
  const std::string report = ReadFile(DefaultReportFile());
  const auto section = report.find("\r\nthreads:\r\n");
  ASSERT_NE(section, std::string::npos);
  const std::string threads_section = report.substr(section, report.find("\r\nmodules:") - section);
  int listed = 0, frames = 0;
  // A line starting with two spaces lists a thread, one with a third space is a stack frame:
  // offset 4 from the CR is the character right after the two spaces.
  for (std::size_t at = 0; (at = threads_section.find("\r\n  ", at)) != std::string::npos; ++at) {
    ++(threads_section[at + 4] == ' ' ? frames : listed);
  }
  // At least 102 threads: the hundred, the test's own and the reporter's.
  EXPECT_GE(listed, kThreads + 2) << "every thread, the test's and the reporter's too";
  EXPECT_GE(frames, kThreads) << "the first threads with their stacks";
  EXPECT_NE(threads_section.find("(stack left out"), std::string::npos) << "the later without";
  // The size limits show that later threads' stacks are left out rather than the report growing
  // with the thread count.
  EXPECT_LT(threads_section.size(), 45000u);
  EXPECT_LT(report.size(), 60000u) << "a report file keeps several";
}

// Three throws from one site fold into one report counted 3; the throw from the other site makes a
// second report with count 1, after it in the same file.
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

// EAbort is passed over before any phase: neither the quick-filtering nor the main-phase handler
// runs, and no file appears below show.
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

// A handler's name holds only while it is registered: after Unregister the next report goes to the
// default file, and each file ends up with one report.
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

// Registering the same function again moves it rather than adding an entry: the post-processing
// list is empty, and one report calls the handler once.
TEST_F(ReporterBehaviour, RegisteringAgainOnlyUpdatesSyncTypeAndPhase) {
  registry_.Register(CountFirst, TSyncType::stDontSync, TExceptPhase::epPostProcessing);
  registry_.Register(CountFirst, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  EXPECT_TRUE(registry_.ForPhase(TExceptPhase::epPostProcessing).empty());
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_EQ(g_calls.first, 1);
}

// Main-phase handlers run in registration order until one sets handled; those after it and the
// whole post-processing phase are skipped, and nothing is stored.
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

// The throwing handler is passed over: the report keeps its default name and post-processing still
// runs once.
TEST_F(ReporterBehaviour, AFailingHandlerLeavesTheReportUnderTheDefaultName) {
  registry_.Register(ThrowBeforeNaming, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  registry_.Register(CountPost, TSyncType::stDontSync, TExceptPhase::epPostProcessing);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_EQ(SplitReports(ReadFile(DefaultReportFile())).size(), 1u);
  EXPECT_EQ(g_calls.post, 1);
}

// The fixture posts into the fake UI queue and its pump_messages, run while HandleException waits,
// empties it, so a stTrySyncCallAlways handler runs on the calling thread, which stands for the UI
// thread here.
TEST_F(ReporterBehaviour, HandlerWantingTheUiThreadRunsThereWhenItAnswers) {
  registry_.Register(NameAndRecordThread, TSyncType::stTrySyncCallAlways,
                     TExceptPhase::epMainPhase);
  Reporter reporter(Config());
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");  // on the UI thread
  EXPECT_EQ(g_calls.thread, std::this_thread::get_id());
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "show" / "Errors" / "named.mbr"));
}

// Posts are dropped, so the UI thread never answers: after 1500 ms the stTrySyncCallAlways handler
// runs on the reporter's thread instead, and the stTrySyncCallOnSuccess one is skipped. The wait
// is measured around HandleException on another thread.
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
  // The reporter's thread carries this name, read from inside the handler.
  EXPECT_EQ(g_calls.thread_name, "CrashReporter");
  EXPECT_EQ(g_calls.on_success, 0) << "a handler that only wants the UI thread is skipped";
  EXPECT_GE(waited, 1500ms);
  EXPECT_LT(waited, 30s);
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "show" / "Errors" / "named.mbr"));
}

// The first pump, made while the first report waits for the UI thread, raises a second exception;
// both go to named.mbr, and the nested report must be stored after the first one.
TEST_F(ReporterBehaviour, AReportMadeWhileTheUiThreadWaitsForAnotherIsQueuedBehindIt) {
  registry_.Register(NameAndRecordThread, TSyncType::stTrySyncCallAlways,
                     TExceptPhase::epMainPhase);
  // Set once the reporter exists; pump_messages only calls it from within HandleException.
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
    return true;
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
  // On Linux this names the running test binary.
  config.program_file = "/proc/self/exe";
  config.show_message = [&](const std::string&) { shown = true; };
  Reporter reporter(std::move(config));
  EXPECT_EQ(reporter.Start(), StartResult::kRunning);
  EXPECT_FALSE(shown);
}

// The close request's part: once the UI thread's loop is ending, its wait for a report is over
// within ui_answer_timeout, however long the reporter thread is held.

TEST_F(ReporterBehaviour, WhenTheUiLoopEndsTheUiThreadStopsPumpingAndWaitsAtMostTheAnswerBound) {
  // With the bound at 300 ms and pump_messages returning false at once, the UI thread pumps once
  // and then waits only the bound while the hold keeps the report in its handler; the report is
  // still stored once the hold lets go and Stop runs.
  ReporterConfig config = Config();
  config.ui_answer_timeout = 300ms;
  int pumps = 0;
  config.pump_messages = [&] {
    ++pumps;
    return false;  // the application quits: its loop ends
  };
  Reporter reporter(std::move(config));
  ReportHold hold(registry_);  // declared after the reporter: released before it stops
  reporter.Start();
  const auto start = Clock::now();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  const auto waited = Clock::now() - start;
  EXPECT_EQ(pumps, 1) << "no pumping once the loop ends";
  // Holding still true shows HandleException returned while the report was unfinished.
  EXPECT_TRUE(hold.Holding()) << "the wait ended while the report was still being made";
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 10s);
  hold.Release();
  reporter.Stop();
  EXPECT_EQ(SplitReports(ReadFile(DefaultReportFile())).size(), 1u) << "the report is not lost";
}

// With the default bound and no hold, the report is finished within the bound, so HandleException
// returns with the file written after a single pump.
TEST_F(ReporterBehaviour, WhenTheUiLoopEndsAReportDoneWithinTheBoundIsStillWaitedFor) {
  ReporterConfig config = Config();
  int pumps = 0;
  config.pump_messages = [&] {
    ++pumps;
    return false;
  };
  Reporter reporter(std::move(config));
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_EQ(SplitReports(ReadFile(DefaultReportFile())).size(), 1u);
  EXPECT_EQ(pumps, 1);
}

// The first pump raises a nested report whose wait pumps once more; both waits draw on one 2000 ms
// bound, so the whole call lasts at least 2000 ms and under 3500 ms rather than about 4000.
TEST_F(ReporterBehaviour, NestedWaitsOfTheUiThreadShareOneBoundOnceItsLoopEnds) {
  ReporterConfig config = Config();
  config.ui_answer_timeout = 2000ms;
  Reporter* reporter_ptr = nullptr;
  int pumps = 0;
  config.pump_messages = [&] {
    if (++pumps == 1) {  // a timer tick that fails while the first report is made
      reporter_ptr->HandleException(Thrown(RescanFailing), "Timer1");
    }
    return false;
  };
  Reporter reporter(std::move(config));
  reporter_ptr = &reporter;
  ReportHold hold(registry_);
  reporter.Start();
  const auto start = Clock::now();
  reporter.HandleException(Thrown(PlayNextFileFailing), "TfrmQuorvelPlayer");
  const auto waited = Clock::now() - start;
  EXPECT_EQ(pumps, 2);
  EXPECT_GE(waited, 2000ms);
  EXPECT_LT(waited, 3500ms) << "one bound for both waits, not one each";
}

// Stop with 300 ms returns false instead of waiting for the thread held in a handler; after
// Release the other thread's HandleException returns, and a second Stop with a long bound returns
// true with the report stored.
TEST_F(ReporterBehaviour, StopWithABoundGivesUpOnAHeldThreadAndALaterStopFinishesItsReports) {
  Reporter reporter(Config());
  ReportHold hold(registry_);
  reporter.Start();
  std::thread other([&] { reporter.HandleException(Thrown(PlayNextFileFailing), "graph"); });
  EXPECT_TRUE(hold.WaitUntilHeld());
  const auto start = Clock::now();
  EXPECT_FALSE(reporter.Stop(300ms));
  EXPECT_LT(Clock::now() - start, 10s);
  hold.Release();
  other.join();
  EXPECT_TRUE(reporter.Stop(10s));
  EXPECT_EQ(SplitReports(ReadFile(DefaultReportFile())).size(), 1u);
}

// Runs in a child process. The hold is never released, and leaving the ReporterScope with the
// reporter thread held must end the process at once with exit code 0, so return 3 is never
// reached; return 2 means no report reached the hold.
TEST_F(ReporterBehaviour, AtTheEndOfMainAHeldReporterThreadEndsTheProcessAtOnceWithExitCode0) {
  const auto start = Clock::now();
  const int status = crash_test::RunInChild([&] {
    ReportHold hold(registry_);  // outlives the scope: never released
    {
      ReporterConfig config = Config();
      config.ui_answer_timeout = 300ms;
      ReporterScope scope(std::move(config));
      std::thread([&scope] {
        scope.Get().HandleException(Thrown(PlayNextFileFailing), "graph");
      }).detach();
      if (!hold.WaitUntilHeld()) return 2;
    }
    return 3;  // the scope's end let the program go on
  });
  // WIFEXITED tells a normal exit from an end by signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(Clock::now() - start, 10s);
}

// Reports that cannot be stored are told, with the path they were meant for.
struct Unstorable {
  const char* name;
  // Sets up the Errors path before the child runs; stored says which callback must name the report
  // path.
  std::function<void(const std::filesystem::path& errors)> prepare;
  bool stored;
};

class ReporterStoring : public ReporterTest, public ::testing::WithParamInterface<Unstorable> {};

// NameAndRecordThread sends the report to Errors/named.mbr. The child first runs
// BecomeOrdinaryOwnerOf on the temporary folder, since mode bits such as 0555 do not stop root. It
// returns 0 when exactly one of the callbacks named the path, once, and 1 otherwise;
// RunInChildWithin gives no value after 20 s.
TEST_P(ReporterStoring, TellsWhetherTheReportWasStored) {
  registry_.Register(NameAndRecordThread, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  const auto errors = dir_.Path() / "show" / "Errors";
  std::filesystem::create_directories(errors.parent_path());
  GetParam().prepare(errors);
  const std::string path = (errors / "named.mbr").string();
  const auto status = crash_test::RunInChildWithin(20s, [&] {
    if (!crash_test::BecomeOrdinaryOwnerOf(dir_.Path())) return 2;
    std::vector<std::string> written, not_stored;
    ReporterConfig config = Config();
    config.report_written = [&](const std::string& at) { written.push_back(at); };
    config.report_not_stored = [&](const std::string& at) { not_stored.push_back(at); };
    {
      // The block's end destroys the reporter before the vectors are compared.
      Reporter reporter(std::move(config));
      reporter.Start();
      reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
    }
    const std::vector<std::string> told{path}, none;
    const bool right = GetParam().stored ? written == told && not_stored == none
                                         : written == none && not_stored == told;
    return right ? 0 : 1;
  });
  ASSERT_TRUE(status.has_value()) << "the reporter hung";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// A regular file where the Errors folder belongs, a folder with mode 0555 and a FIFO in place of
// the report file each keep the report from being stored; the FIFO case must also end within the
// bound.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReporterStoring,
    ::testing::Values(Unstorable{"Stored", [](const std::filesystem::path&) {}, true},
                      Unstorable{"ErrorsIsAFile",
                                 [](const std::filesystem::path& errors) {
                                   crash_test::WriteFile(errors, "a file where the folder belongs");
                                 },
                                 false},
                      Unstorable{"ErrorsIsNotWritable",
                                 [](const std::filesystem::path& errors) {
                                   std::filesystem::create_directory(errors);
                                   chmod(errors.c_str(), 0555);
                                 },
                                 false},
                      Unstorable{"ReportFileIsAFifo",
                                 [](const std::filesystem::path& errors) {
                                   std::filesystem::create_directory(errors);
                                   mkfifo((errors / "named.mbr").c_str(), 0644);
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reports that fail again and again: each stored report leaves the folder's reports within
// the bound, the least recently written going first; other files stay.
TEST_F(ReporterBehaviour, StoringAReportKeepsTheFoldersReportsWithinTheBound) {
  // Forty 1000-byte reports get modification times from 60 down to 21 minutes ago, so number 10 is
  // the oldest and 49 the newest. With the bound at 20000 bytes, storing named.mbr must remove the
  // oldest first until the .mbr files total at most 20000; notes.txt, at 50000 bytes, is not a
  // report and is neither counted nor removed.
  registry_.Register(NameAndRecordThread, TSyncType::stDontSync, TExceptPhase::epMainPhase);
  const auto errors = dir_.Path() / "show" / "Errors";
  std::filesystem::create_directories(errors);
  const auto now = std::filesystem::file_time_type::clock::now();
  for (int i = 0; i < 40; ++i) {
    const auto file = errors / ("_NerroPlayer_E_2401" + std::to_string(10 + i) + ".mbr");
    crash_test::WriteFile(file, std::string(1000, 'r'));
    std::filesystem::last_write_time(file, now - std::chrono::minutes(60 - i));
  }
  crash_test::WriteFile(errors / "notes.txt", std::string(50000, 'n'));
  ReporterConfig config = Config();
  config.report_folder_bound = 20000;
  {
    Reporter reporter(std::move(config));
    reporter.Start();
    reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  }
  registry_.Unregister(NameAndRecordThread);
  std::uint64_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(errors)) {
    if (entry.path().extension() == ".mbr") total += entry.file_size();
  }
  EXPECT_LE(total, 20000u);
  EXPECT_TRUE(std::filesystem::exists(errors / "named.mbr"));
  EXPECT_TRUE(std::filesystem::exists(errors / "_NerroPlayer_E_240149.mbr")) << "the newest";
  EXPECT_FALSE(std::filesystem::exists(errors / "_NerroPlayer_E_240110.mbr")) << "the oldest";
  EXPECT_TRUE(std::filesystem::exists(errors / "notes.txt"));
}

// Lines about the exception from the program's hook.

std::vector<ReportField> MediaFileOf(const std::exception_ptr& error) {
  // Rethrows to learn the exception's type: only EDirectShowException gets a media-file line, and
  // any other exception gets none.
  try {
    std::rethrow_exception(error);
  } catch (const EDirectShowException&) {
    return {{"media file", "/opt/x/Movie/b.avi"}};
  } catch (...) {
    return {};
  }
}

// The hook's line goes right after the exception message and before the module line; the
// out_of_range report, for which it returns nothing, has no such line.
TEST_F(ReporterBehaviour, TheHooksLinesAboutTheExceptionFollowItsMessage) {
  ReporterConfig config = Config();
  config.describe_exception = MediaFileOf;
  Reporter reporter(std::move(config));
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  reporter.HandleException(Thrown(RescanFailing), "Timer1");
  const std::string content = ReadFile(DefaultReportFile());
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_NE(chunks[0].text.find("exception message : Cannot render the file ($80040265).\r\n"
                                "media file        : /opt/x/Movie/b.avi\r\n"
                                "module            : "),
            std::string_view::npos);
  EXPECT_EQ(chunks[1].text.find("media file"), std::string_view::npos);
}

// A hook that throws only loses its lines: the report is still stored, with the module line right
// after the message.
TEST_F(ReporterBehaviour, AFailingHookCostsItsLinesNotTheReport) {
  ReporterConfig config = Config();
  config.describe_exception = [](const std::exception_ptr&) -> std::vector<ReportField> {
    throw std::runtime_error("hook failed");
  };
  Reporter reporter(std::move(config));
  reporter.Start();
  reporter.HandleException(Thrown(PlayNextFileFailing), "Timer1");
  EXPECT_NE(ReadFile(DefaultReportFile())
                .find("exception message : Cannot render the file ($80040265).\r\n"
                      "module            : "),
            std::string::npos);
}

}  // namespace
}  // namespace crash
