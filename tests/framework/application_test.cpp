/*
 * Tests the framework's Application: form creation, message dispatch, reports of exceptions,
 * showing, signals and the end of Run. Each handler appends to one shared journal, so a test
 * compares the order of everything that happened against a list. SetUp clears the journal and
 * installs an exception sink that writes each report into the same journal, and TearDown destroys
 * the forms and puts back the stderr sink, so no form or sink leaks into the next test.
 * TestForm::instance is the reference CreateForm fills; since tests overwrite it, it is valid only
 * after CreateForm in the current test.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/form.h"
#include "framework/messages.h"
#include "framework/ui_thread.h"
#include "support/wait.h"

namespace framework {
namespace {

using testing_support::WaitUntil;

// kOutside is the message the form asks to get on a request from outside; the SIGUSR1 tests expect
// it.
constexpr int kPing = WM_USER + 1;
constexpr int kOutside = WM_USER + 710;

// Everything that happened, in order, across the forms of a test.
std::vector<std::string> g_journal;

// OnCreate writes "create: reference set" only when CreateForm has set instance before calling it,
// which the first test checks.
class TestForm : public TForm {
 public:
  static TestForm* instance;
  static bool fail_create;

  TestForm() : TForm("frmTest") {
    OnCreate = [this] {
      g_journal.push_back(instance == this ? "create: reference set" : "create: no reference");
      if (fail_create) throw std::runtime_error("create failed");
    };
    OnShow = [] { g_journal.push_back("show"); };
    OnDestroy = [] { g_journal.push_back("destroy"); };
    OutsideRequestMessage = kOutside;
    // The entry is written before the throw, so a failing ping shows as "ping -1" followed by its
    // report.
    BindMessage(kPing, [](TMessage& m) {
      g_journal.push_back("ping " + std::to_string(m.WParam));
      if (m.WParam < 0) throw std::runtime_error("ping failed");
    });
    BindMessage(kOutside, [](TMessage&) { g_journal.push_back("outside"); });
  }
};
// Static members outlive each test; fail_create is reset in SetUp, instance is overwritten by each
// CreateForm.
TestForm* TestForm::instance = nullptr;
bool TestForm::fail_create = false;

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    g_journal.clear();
    TestForm::fail_create = false;
    // Rethrowing the exception_ptr is how the sink reaches the message text; the sender becomes
    // part of the entry, as in "reported from frmTest".
    Application->SetExceptionSink([](std::exception_ptr e, std::string_view sender) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& error) {
        g_journal.push_back("reported from " + std::string(sender) + ": " + error.what());
      }
    });
  }
  void TearDown() override {
    Application->DestroyForms();
    Application->SetExceptionSink(&WriteExceptionToStderr);
  }
};

TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeOnCreateAndMakesTheMainForm) {
  Application->CreateForm(TestForm::instance);
  ASSERT_NE(TestForm::instance, nullptr);
  EXPECT_EQ(Application->MainForm(), TestForm::instance);
  EXPECT_EQ(g_journal, std::vector<std::string>{"create: reference set"});
}

TEST_F(ApplicationTest, AFailingOnCreateIsReportedAndTheFormStillExists) {
  TestForm::fail_create = true;
  Application->CreateForm(TestForm::instance);
  ASSERT_NE(TestForm::instance, nullptr);
  EXPECT_EQ(Application->MainForm(), TestForm::instance);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"create: reference set",
                                                 "reported from frmTest: create failed"}));
}

TEST_F(ApplicationTest, MessagesReachTheirHandlersAndAFailingOneIsReportedAndTheLoopGoesOn) {
  Application->CreateForm(TestForm::instance);
  PostMessage(TestForm::instance, kPing, 1, 0);
  PostMessage(TestForm::instance, kPing, -1, 0);
  PostMessage(TestForm::instance, WM_USER + 99, 0, 0);  // bound to nothing
  PostMessage(TestForm::instance, kPing, 2, 0);
  // Five entries: the creation, pings 1 and -1, the report, and ping 2; the unbound message adds
  // none, so it is dropped without a report.
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 5; }));
  EXPECT_EQ(g_journal, (std::vector<std::string>{"create: reference set", "ping 1", "ping -1",
                                                 "reported from frmTest: ping failed",
                                                 "ping 2"}));
}

TEST_F(ApplicationTest, TheEventLoopCatchesWhatEscapesAnyOtherDispatch) {
  // A TCallPoster call belongs to no form, so what escapes it is reported with the sender
  // "Application".
  TCallPoster poster;
  poster.Post([] { throw std::runtime_error("escaped"); });
  poster.Post([] { g_journal.push_back("next"); });
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 2; }));
  EXPECT_EQ(g_journal, (std::vector<std::string>{"reported from Application: escaped", "next"}));
}

TEST_F(ApplicationTest, ShowRunsOnShowBeforeTheWindowIsMapped) {
  Application->CreateForm(TestForm::instance);
  // Starts as true, so the test passes only if OnShow really ran and saw an invisible window.
  bool visible_at_show = true;
  TestForm::instance->OnShow = [&] { visible_at_show = TestForm::instance->Visible(); };
  TestForm::instance->SetVisible(true);
  EXPECT_FALSE(visible_at_show);
  EXPECT_TRUE(TestForm::instance->Visible());
}

// What OnShow posts is handled only once the showing is over: the window is visible then.
TEST_F(ApplicationTest, AMessagePostedByOnShowIsHandledWhenTheWindowIsVisible) {
  Application->CreateForm(TestForm::instance);
  bool visible_at_message = false;
  TestForm::instance->OnShow = [] { PostMessage(TestForm::instance, kPing, 0, 0); };
  TestForm::instance->BindMessage(kPing, [&](TMessage&) {
    visible_at_message = TestForm::instance->Visible();
    TestForm::instance->Close();
  });
  // Run returns once the handler's Close ends it; the handler both records and closes, so the test
  // cannot hang waiting for the message.
  Application->Run();
  EXPECT_TRUE(visible_at_message);
}

TEST_F(ApplicationTest, SignalFromOutsideDeliversTheFormsMessage) {
  Application->CreateForm(TestForm::instance);
  ASSERT_EQ(raise(SIGUSR1), 0);
  // Two entries: the creation and one "outside".
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 2; }));
  EXPECT_EQ(g_journal.back(), "outside");
}

// A burst of requests from outside asks for one handling, as for a pending signal; once
// that is done, the next request is handled again.
TEST_F(ApplicationTest, ABurstOfRequestsFromOutsideIsHandledOnce) {
  Application->CreateForm(TestForm::instance);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(raise(SIGUSR1), 0);
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 2; }));
  // A predicate that is never true turns WaitUntil into a 300 ms pause, time enough for any extra
  // handling of the burst to show up in the journal.
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"create: reference set", "outside"}));

  // A third entry shows that the single handling did not block later requests.
  ASSERT_EQ(raise(SIGUSR1), 0);
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 3; }));
  EXPECT_EQ(g_journal.back(), "outside");
}

TEST_F(ApplicationTest, CloseRequestsEndRunAndCleanUpDestroysTheForm) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    g_journal.clear();
    // The journal is cleared and DestroyForms runs inside the loop, so each signal starts from a
    // fresh form and a journal holding only its own entries.
    Application->CreateForm(TestForm::instance);
    TCallPoster poster;
    // Raised from a posted call, so the signal arrives while Run's loop is running; "show" comes
    // from Run showing the main form.
    poster.Post([signal_number] { raise(signal_number); });
    Application->Run();
    g_journal.push_back("run returned");
    Application->DestroyForms();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"create: reference set", "show",
                                                   "run returned", "destroy"}));
  }
}

TEST_F(ApplicationTest, ACloseRequestDuringABlockingHandlerIsHandledAfterIt) {
  Application->CreateForm(TestForm::instance);
  TestForm::instance->BindMessage(kPing, [](TMessage&) {
    raise(SIGTERM);
    // Run must return only after this handler ends, so "handler done" comes before "run returned".
    Sleep(300);  // nothing is handled meanwhile
    g_journal.push_back("handler done");
  });
  PostMessage(TestForm::instance, kPing, 0, 0);
  Application->Run();
  g_journal.push_back("run returned");
  EXPECT_EQ(g_journal, (std::vector<std::string>{"create: reference set", "show", "handler done",
                                                 "run returned"}));
}

TEST_F(ApplicationTest, AWindowManagerCloseOfTheMainFormEndsRun) {
  Application->CreateForm(TestForm::instance);
  TCallPoster poster;
  // The Close runs from the loop, after Run has started.
  poster.Post([] { TestForm::instance->Close(); });
  Application->Run();
  Application->DestroyForms();
  EXPECT_EQ(g_journal.back(), "destroy");
}

}  // namespace
}  // namespace framework
