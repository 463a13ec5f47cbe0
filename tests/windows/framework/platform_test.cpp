// The platform's services the program uses beside its window: the error box, the screen kept
// awake and the program icon.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/error_box.h"
#include "framework/program_icon.h"
#include "framework/screen_awake.h"
#include "test_form.h"

namespace framework::testing_win32 {
namespace {

using std::chrono::milliseconds;

// Joins the text of every Static child of the box in enumeration order, which is where the test
// expects the message; other controls are skipped and texts are cut at 127 characters.
std::wstring StaticTextOf(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM collected) -> BOOL {
        wchar_t class_name[16] = {};
        GetClassNameW(child, class_name, 16);
        wchar_t text[128] = {};
        GetWindowTextW(child, text, 128);
        if (lstrcmpiW(class_name, L"Static") == 0)
          *reinterpret_cast<std::wstring*>(collected) += text;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

TEST(ErrorBoxTest, ShowsCaptionAndTextAndClosesItselfAfterItsTime) {
  std::atomic<bool> found{false};
  std::wstring seen;
  // ShowErrorBox blocks this thread until the box closes, so another thread looks for it every 10
  // ms for at most 500 rounds, about five seconds.
  std::thread look([&] {
    for (int i = 0; i < 500 && !found; ++i) {
      if (HWND box = FindWindowW(L"#32770", L"Quorvel \x0424")) {
        seen = StaticTextOf(box);
        found = true;
      }
      Sleep(10);
    }
  });
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  const auto start = std::chrono::steady_clock::now();
  // The box must close by itself after 1500 ms; the bounds below allow 100 ms early and are
  // generous on lateness.
  ShowErrorBox(argc, argv, "Quorvel \xD0\xA4", "Damaged \xE6\x98\xA0", milliseconds(1500));
  const auto shown = std::chrono::steady_clock::now() - start;
  look.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(seen, L"Damaged \x6620");
  EXPECT_GE(shown, milliseconds(1400));
  EXPECT_LT(shown, milliseconds(10000));
}

// The execution state is the thread's: asking for it again tells what was in force.
DWORD ExecutionStateInForce() {
  // ES_CONTINUOUS alone clears the display and system flags and returns the state before, which
  // the next call puts back.
  const EXECUTION_STATE held = SetThreadExecutionState(ES_CONTINUOUS);
  SetThreadExecutionState(held);
  return held;
}

TEST(ScreenAwakeTest, HoldsDisplayAndSystemWhileHeldAndReleasesOnceAndWhenItGoes) {
  constexpr DWORD kAwake = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
  {
    ScreenAwake awake;
    awake.Hold(true);
    awake.Hold(true);
    // Two holds then one release must clear the flags, so Hold keeps no count; the last Hold(true)
    // is undone when awake goes out of scope.
    EXPECT_EQ(ExecutionStateInForce() & kAwake, kAwake);
    awake.Hold(false);
    EXPECT_EQ(ExecutionStateInForce() & kAwake, ES_CONTINUOUS);
    awake.Hold(true);
  }
  EXPECT_EQ(ExecutionStateInForce() & kAwake, ES_CONTINUOUS);
}

using ProgramIconTest = FormTest;

TEST_F(ProgramIconTest, EveryFormTakesTheMainIcon) {
  TestForm* before = nullptr;
  Application->CreateForm(before);
  UseProgramIcon();
  TestForm* after = nullptr;
  Application->CreateForm(after);
  // One form made before UseProgramIcon and one after: both must answer WM_GETICON with a big and
  // a small icon.
  for (TestForm* form : {before, after}) {
    EXPECT_NE(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(form->Handle(), WM_GETICON, ICON_SMALL, 0), 0);
  }
}

}  // namespace
}  // namespace framework::testing_win32
