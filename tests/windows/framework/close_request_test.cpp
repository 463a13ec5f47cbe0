// Close requests end the program; CloseRequested, once true, stays true for the process, so
// each case runs in a child process of its own and writes what it saw before it exits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "framework/close_request.h"
#include "framework/ui_thread.h"
#include "test_form.h"
// After test_form.h, which includes windows.h in the order the framework's headers need.
#include "framework/win32/event_loop.h"

namespace framework::testing_win32 {
namespace {

using CloseRequestDeathTest = FormTest;

// Writes the journal and whether a close was requested, and ends the child.
[[noreturn]] void ExitReporting() {
  for (const std::string& line : g_journal) std::fprintf(stderr, "%s; ", line.c_str());
  std::fprintf(stderr, "close requested: %d\n", CloseRequested() ? 1 : 0);
  std::exit(0);
}

TEST_F(CloseRequestDeathTest, WmCloseToTheMainFormEndsRunAndMarksTheRequest) {
  EXPECT_EXIT(
      {
        Application->CreateForm(TestForm::instance);
        PostMessageW(TestForm::instance->Handle(), WM_CLOSE, 0, 0);
        Application->Run();
        g_journal.push_back("run returned");
        Application->DestroyForms();
        ExitReporting();
      },
      testing::ExitedWithCode(0), "show; run returned; destroy; close requested: 1");
}

TEST_F(CloseRequestDeathTest, WmCloseToTheApplicationWindowClosesTheMainForm) {
  EXPECT_EXIT(
      {
        Application->CreateForm(TestForm::instance);
        PostMessageW(ApplicationWindow(), WM_CLOSE, 0, 0);
        Application->Run();
        g_journal.push_back(IsWindowVisible(TestForm::instance->Handle()) ? "visible" : "hidden");
        ExitReporting();
      },
      testing::ExitedWithCode(0), "show; hidden; close requested: 1");
}

// A close request that arrives while the request from outside is handled (a report's pump
// runs the queue from inside that handler) ends the program, even though more requests from
// outside wait behind it: the form's dropping of repeated requests leaves the quit alone.
TEST_F(CloseRequestDeathTest, ACloseTakenWhileARequestFromOutsideIsHandledEndsRun) {
  EXPECT_EXIT(
      {
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::seconds(10));
          std::fprintf(stderr, "run did not return\n");
          std::_Exit(9);
        }).detach();
        Application->CreateForm(TestForm::instance);
        const HWND window = TestForm::instance->Handle();
        TestForm::instance->BindMessage(kAfterShow, [window](TMessage&) {
          g_journal.push_back("after show");
          PostMessageW(window, WM_CLOSE, 0, 0);
          PostMessageW(window, kAfterShow, 0, 0);
          ProcessPendingEvents(20);
        });
        PostMessageW(window, kAfterShow, 0, 0);
        Application->Run();
        g_journal.push_back("run returned");
        ExitReporting();
      },
      testing::ExitedWithCode(0), "show; after show; run returned; close requested: 1");
}

// Windows asks first whether the session may end (nothing refuses, and nothing ends yet: the
// end may still be cancelled), then says that it ends: the application's clean-up runs inside
// that message, and the process ends with exit code 0 before it returns.
TEST_F(CloseRequestDeathTest, TheEndOfTheSessionRunsTheCleanUpAndEndsWithCode0) {
  EXPECT_EXIT(
      {
        Application->CreateForm(TestForm::instance);
        TestForm::instance->OnDestroy = [] {
          std::fprintf(stderr, "destroy with close requested: %d\n", CloseRequested() ? 1 : 0);
        };
        const HWND window = TestForm::instance->Handle();
        const LRESULT may_end = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        std::fprintf(stderr, "may end: %d, close requested: %d\n", static_cast<int>(may_end),
                     CloseRequested() ? 1 : 0);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        std::exit(3);
      },
      testing::ExitedWithCode(0),
      "may end: 1, close requested: 0\ndestroy with close requested: 1");
}

TEST_F(CloseRequestDeathTest, ACancelledEndOfTheSessionLeavesTheProgramRunning) {
  EXPECT_EXIT(
      {
        Application->CreateForm(TestForm::instance);
        const HWND window = TestForm::instance->Handle();
        SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
        SendMessageW(window, WM_ENDSESSION, FALSE, 0);
        PostMessage(TestForm::instance, kPing, 1, 0);
        ProcessPendingEvents(100);
        ExitReporting();
      },
      testing::ExitedWithCode(0), "^ping 1 0; close requested: 0");
}

}  // namespace
}  // namespace framework::testing_win32
