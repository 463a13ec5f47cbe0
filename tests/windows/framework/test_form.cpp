/*
 * Shared set-up for the window tests: each TestForm writes its show, destroy and bound messages
 * into g_journal, and FormTest clears the journal before each test and routes every exception the
 * application reports into it, then destroys the forms and puts the stderr sink back.
 */
#include <gtest/gtest.h>

#include "test_form.h"

#include <stdexcept>

namespace framework::testing_win32 {

std::vector<std::string> g_journal;
TestForm* TestForm::instance = nullptr;

TestForm::TestForm() : TForm("frmTest") {
  OnShow = [] { g_journal.push_back("show"); };
  OnDestroy = [] { g_journal.push_back("destroy"); };
  OutsideRequestMessage = kAfterShow;
  BindMessage(kPing, [](TMessage& m) {
    g_journal.push_back("ping " + std::to_string(m.WParam) + " " + std::to_string(m.LParam));
    // The entry is written before the throw, so a test with a negative WParam sees both the ping
    // and the report that follows it.
    if (m.WParam < 0) throw std::runtime_error("ping failed");
  });
  BindMessage(kAfterShow, [](TMessage&) { g_journal.push_back("after show"); });
}

void FormTest::SetUp() {
  g_journal.clear();
  Application->SetExceptionSink([](std::exception_ptr e, std::string_view sender) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      g_journal.push_back("reported from " + std::string(sender) + ": " + error.what());
    }
  });
}

void FormTest::TearDown() {
  Application->DestroyForms();
  TestForm::instance = nullptr;
  Application->SetExceptionSink(&WriteExceptionToStderr);
}

}  // namespace framework::testing_win32
