// Messages by number, calls to the UI thread and the requests that other processes and threads
// post to the form, through the thread's real message queue.
#include <gtest/gtest.h>

#include <thread>

#include "framework/ui_thread.h"
#include "support/wait.h"
#include "test_form.h"

namespace framework::testing_win32 {
namespace {

using testing_support::WaitUntil;

using ApplicationTest = FormTest;

// The failing ping is reported under the form's name, and the messages after it are still handled.
// The message bound to nothing adds no entry, so four entries are expected.
TEST_F(ApplicationTest, MessagesReachTheirHandlersInOrderAndAFailingOneIsReported) {
  Application->CreateForm(TestForm::instance);
  EXPECT_TRUE(PostMessage(TestForm::instance, kPing, 1, 10));
  EXPECT_TRUE(PostMessage(TestForm::instance, kPing, -1, 0));
  EXPECT_TRUE(PostMessage(TestForm::instance, WM_USER + 99, 0, 0));  // bound to nothing
  EXPECT_TRUE(PostMessage(TestForm::instance, kPing, 2, -20));
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 4; }));
  EXPECT_EQ(g_journal,
            (std::vector<std::string>{"ping 1 10", "ping -1 0",
                                      "reported from frmTest: ping failed", "ping 2 -20"}));
}

// Only numbers from WM_USER through 0xBFFF are posted to a form. A null form, a system message
// such as WM_CLOSE, and the number on each side of that range are refused.
TEST_F(ApplicationTest, OnlyPrivateMessagesToAFormArePosted) {
  Application->CreateForm(TestForm::instance);
  struct Case {
    TForm* form;
    int msg;
    bool posted;
  };
  for (const Case& c :
       {Case{nullptr, kPing, false}, Case{TestForm::instance, WM_CLOSE, false},
        Case{TestForm::instance, WM_USER - 1, false}, Case{TestForm::instance, 0xC000, false},
        Case{TestForm::instance, WM_USER, true}, Case{TestForm::instance, 0xBFFF, true}}) {
    EXPECT_EQ(PostMessage(c.form, c.msg, 0, 0), c.posted) << std::hex << c.msg;
  }
}

// Destroying the forms leaves no kPing queued for the old window.
TEST_F(ApplicationTest, AMessageQueuedWhenItsFormGoesIsDropped) {
  Application->CreateForm(TestForm::instance);
  const HWND window = TestForm::instance->Handle();
  PostMessage(TestForm::instance, kPing, 1, 0);
  Application->DestroyForms();
  MSG left;
  EXPECT_FALSE(PeekMessageW(&left, window, kPing, kPing, PM_NOREMOVE));
  // A predicate that is never true just pumps messages for 100 ms, proving that the dropped ping
  // never arrives.
  WaitUntil([] { return false; }, 100);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"destroy"}));
}

// WaitUntil pumps on this thread, the UI thread, so the posted calls run here. The throwing call
// is reported under Application, and the call after it still runs.
TEST_F(ApplicationTest, CallsFromAnyThreadRunOnTheUiThreadAndAFailingOneIsReported) {
  const DWORD ui_thread = GetCurrentThreadId();
  std::vector<DWORD> ran_on;
  std::thread other([&] {
    PostToUiThread([&] { ran_on.push_back(GetCurrentThreadId()); });
    PostToUiThread([] { throw std::runtime_error("escaped"); });
    PostToUiThread([&] { ran_on.push_back(GetCurrentThreadId()); });
  });
  other.join();
  ASSERT_TRUE(WaitUntil([&] { return ran_on.size() == 2; }));
  EXPECT_EQ(ran_on, (std::vector<DWORD>{ui_thread, ui_thread}));
  EXPECT_EQ(g_journal, (std::vector<std::string>{"reported from Application: escaped"}));
}

TEST_F(ApplicationTest, APostersCallsRunInOrderAndThoseStillQueuedGoWithIt) {
  std::vector<std::string> ran;
  {
    // Destroying this poster at the end of the block drops both of its queued calls, the delayed
    // one too.
    TCallPoster going;
    going.Post([&] { ran.push_back("dropped"); });
    going.PostAfter(std::chrono::milliseconds(10), [&] { ran.push_back("dropped later"); });
  }
  TCallPoster poster;
  poster.Post([&] { ran.push_back("first"); });
  // The delayed call runs after "second" even though it was posted before it.
  poster.PostAfter(std::chrono::milliseconds(100), [&] { ran.push_back("later"); });
  poster.Post([&] { ran.push_back("second"); });
  ASSERT_TRUE(WaitUntil([&] { return ran.size() == 3; }));
  // The extra 200 ms shows that the dropped calls never run later.
  WaitUntil([] { return false; }, 200);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "later"}));
}

TEST_F(ApplicationTest, ProcessPendingEventsWaitsForMessagesUntilItsTimeIsUp) {
  TCallPoster poster;
  bool ran = false;
  poster.PostAfter(std::chrono::milliseconds(50), [&] { ran = true; });
  const auto start = std::chrono::steady_clock::now();
  // The call due after 50 ms runs, yet ProcessPendingEvents keeps waiting for the full 400 ms. The
  // 390 ms check allows for timer slack.
  EXPECT_TRUE(ProcessPendingEvents(400));
  EXPECT_TRUE(ran);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(390));
}

// The after-show request from another process arrives as message 1734 to the window, which
// any sender may post.
TEST_F(ApplicationTest, Message1734FromAnotherThreadReachesItsHandler) {
  Application->CreateForm(TestForm::instance);
  const HWND window = TestForm::instance->Handle();
  // A raw Win32 post from another thread. Its parameters 7 and 9 do not appear in the journal.
  std::thread sender([window] { PostMessageW(window, 1734, 7, 9); });
  sender.join();
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 1; }));
  EXPECT_EQ(g_journal, (std::vector<std::string>{"after show"}));
}

// A burst asks for one handling; once that is done, the next request is handled again.
TEST_F(ApplicationTest, ABurstOf1734IsHandledOnce) {
  Application->CreateForm(TestForm::instance);
  const HWND window = TestForm::instance->Handle();
  std::thread burst([window] {
    for (int i = 0; i < 1000; ++i) PostMessageW(window, 1734, 0, 0);
  });
  burst.join();
  // 1000 posts give one "after show", and 300 ms more of pumping confirms there is no second one.
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 1; }));
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"after show"}));

  // With the burst handled, a single new request is handled again.
  std::thread again([window] { PostMessageW(window, 1734, 0, 0); });
  again.join();
  ASSERT_TRUE(WaitUntil([] { return g_journal.size() == 2; }));
  EXPECT_EQ(g_journal.back(), "after show");
}

// What OnShow posts is handled once the showing is over and the loop runs: the window is
// visible then.
TEST_F(ApplicationTest, RunShowsTheMainFormAndHandlesWhatOnShowPostedWhenItIsVisible) {
  Application->CreateForm(TestForm::instance);
  bool visible_at_message = false;
  // OnShow runs during the showing, so its ping is handled only once Run's loop runs. The
  // handler's WM_CLOSE then ends Run.
  TestForm::instance->OnShow = [] { PostMessage(TestForm::instance, kPing, 0, 0); };
  TestForm::instance->BindMessage(kPing, [&](TMessage&) {
    visible_at_message = TestForm::instance->Visible();
    PostMessageW(TestForm::instance->Handle(), WM_CLOSE, 0, 0);
  });
  Application->Run();
  EXPECT_TRUE(visible_at_message);
}

TEST_F(ApplicationTest, ACloseDuringABlockingHandlerIsHandledAfterIt) {
  Application->CreateForm(TestForm::instance);
  TestForm::instance->BindMessage(kPing, [](TMessage&) {
    // The close waits in the queue until this handler returns, so "handler done" comes before "run
    // returned".
    PostMessageW(TestForm::instance->Handle(), WM_CLOSE, 0, 0);
    Sleep(300);  // nothing is handled meanwhile
    g_journal.push_back("handler done");
  });
  PostMessage(TestForm::instance, kPing, 0, 0);
  Application->Run();
  g_journal.push_back("run returned");
  Application->DestroyForms();
  EXPECT_EQ(g_journal,
            (std::vector<std::string>{"show", "handler done", "run returned", "destroy"}));
}

}  // namespace
}  // namespace framework::testing_win32
