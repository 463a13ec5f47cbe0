#pragma once

// Before windows.h: it defines WM_USER as a macro, which framework::WM_USER would then trip over.
#include "framework/messages.h"

#include <windows.h>

#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/form.h"
#include "framework/win32/form_window.h"

// windows.h's PostMessage macro would hide framework::PostMessage.
#undef PostMessage

namespace framework::testing_win32 {

constexpr int kPing = WM_USER + 1;
constexpr int kAfterShow = WM_USER + 710;  // 1734

// What happened, in order, during a test.
extern std::vector<std::string> g_journal;

// A form whose events write to the journal; message 1734 is its request from outside.
class TestForm : public TForm {
 public:
  static TestForm* instance;
  TestForm();
  HWND Handle() const { return Window().Handle(); }
};

// Sets the journal up and catches what the framework reports into it; destroys the forms.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace framework::testing_win32
