// The form's window as the window system sees it: class, style, place, size, colour, and the
// native child that a renderer is docked into.
#include <gtest/gtest.h>

#include "support/wait.h"
#include "test_form.h"

namespace framework::testing_win32 {
namespace {

using testing_support::WaitUntil;

// Adds a helper that gives the form its stored look; FormTest's set-up and tear-down still run
// around each test.
class FormWindowTest : public FormTest {
 protected:
  // The player window's stored look.
  void CreateShownForm() {
    // CreateForm fills TestForm::instance through its argument, which the assert checks before
    // anything is set on it.
    Application->CreateForm(TestForm::instance);
    ASSERT_NE(TestForm::instance, nullptr);
    TestForm::instance->SetCaption("QuorvelPlayer Клипы 映像");
    TestForm::instance->SetClientSize(490, 243);
    TestForm::instance->SetPosition(0, 0);
    // The test below reads this back as RGB(255, 0, 0), so the form takes its colour with red in
    // the high byte, the reverse of a COLORREF.
    TestForm::instance->SetColor(0xFF0000);
    TestForm::instance->SetVisible(true);
  }
};

// Reads the class name into 64 wide characters; a longer name is cut short.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TEST_F(FormWindowTest, IsABorderlessTopLevelPopUpOfTheFormsClassAtTheTopLeft) {
  CreateShownForm();
  const HWND window = TestForm::instance->Handle();
  // The form made as frmTest has its window class named with a leading T.
  EXPECT_EQ(ClassOf(window), L"TfrmTest");
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  EXPECT_STREQ(caption, L"QuorvelPlayer \x041A\x043B\x0438\x043F\x044B \x6620\x50CF");

  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_NE(style & WS_POPUP, 0);
  // A bare pop-up: none of the frame, caption, system-menu or child bits may be set; a failure
  // prints the bit in hex.
  for (const LONG_PTR absent : {WS_CAPTION, WS_BORDER, WS_DLGFRAME, WS_THICKFRAME, WS_SYSMENU,
                                WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_CHILD}) {
    EXPECT_EQ(style & absent, 0) << std::hex << absent;
  }
  // WS_EX_APPWINDOW keeps it on the taskbar though it has no owner and its parent is the desktop.
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());

  RECT frame = {};
  GetWindowRect(window, &frame);
  // With no frame the window rectangle is the 490 by 243 client size at 0,0.
  EXPECT_EQ((std::vector<LONG>{frame.left, frame.top, frame.right, frame.bottom}),
            (std::vector<LONG>{0, 0, 490, 243}));
  RECT client = {};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 490);
  EXPECT_EQ(client.bottom, 243);
}

TEST_F(FormWindowTest, TheClientAreaHasTheFormsColourAndTheNativeChildIsBlack) {
  CreateShownForm();
  const HWND window = TestForm::instance->Handle();
  HDC dc = GetDC(window);
  // 245,120 lies near the middle of the 490 by 243 client area.
  EXPECT_EQ(GetPixel(dc, 245, 120), RGB(255, 0, 0));
  ReleaseDC(window, dc);

  auto child = TestForm::instance->CreateNativeChild();
  // UpdateWindow makes the pending paint happen before the pixel is read again.
  UpdateWindow(window);
  dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 245, 120), RGB(0, 0, 0));
  ReleaseDC(window, dc);
}

TEST_F(FormWindowTest, ShowingRunsOnShowBeforeTheWindowIsVisible) {
  Application->CreateForm(TestForm::instance);
  // Starting true, the check fails if OnShow never runs; within OnShow, Visible() must still be
  // false.
  bool visible_at_show = true;
  TestForm::instance->OnShow = [&] { visible_at_show = TestForm::instance->Visible(); };
  TestForm::instance->SetVisible(true);
  EXPECT_FALSE(visible_at_show);
  EXPECT_TRUE(TestForm::instance->Visible());
  EXPECT_TRUE(IsWindowVisible(TestForm::instance->Handle()));
}

TEST_F(FormWindowTest, TheNativeChildFillsTheClientAreaAndFollowsItsSize) {
  CreateShownForm();
  auto child = TestForm::instance->CreateNativeChild();
  const auto handle = reinterpret_cast<HWND>(child->NativeHandle());
  // The child gives its handle as an integer; IsWindow checks the cast-back value names a live
  // window.
  ASSERT_TRUE(IsWindow(handle));
  EXPECT_TRUE(child->IsChildWindow());
  EXPECT_EQ(GetParent(handle), TestForm::instance->Handle());
  EXPECT_EQ(child->Size(), (TSize{490, 243}));

  int resized = 0;
  child->OnResize = [&] { ++resized; };
  // Resizing the client area must resize the child to match, fire OnResize exactly once, and keep
  // the same native window.
  TestForm::instance->SetClientSize(320, 200);
  EXPECT_EQ(child->Size(), (TSize{320, 200}));
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(reinterpret_cast<HWND>(child->NativeHandle()), handle);

  child->SetCaption("VideoWindow1");
  wchar_t caption[32] = {};
  GetWindowTextW(handle, caption, 32);
  EXPECT_STREQ(caption, L"VideoWindow1");
}

TEST_F(FormWindowTest, AnUncoveredNativeChildAsksForThePictureAgain) {
  CreateShownForm();
  auto child = TestForm::instance->CreateNativeChild();
  int exposed = 0;
  child->OnExpose = [&] { ++exposed; };
  // Invalidating and erasing the child's whole area leads the system to paint it, which must reach
  // OnExpose before WaitUntil gives up.
  InvalidateRect(reinterpret_cast<HWND>(child->NativeHandle()), nullptr, TRUE);
  ASSERT_TRUE(WaitUntil([&] { return exposed > 0; }));
}

TEST_F(FormWindowTest, AFailureInANativeChildsCallbackIsReported) {
  CreateShownForm();
  auto child = TestForm::instance->CreateNativeChild();
  child->OnResize = [] { throw std::runtime_error("resize failed"); };
  // The throw in OnResize does not escape SetClientSize: the sink set in FormTest::SetUp records
  // it with Application as sender, after the show entry from CreateShownForm.
  TestForm::instance->SetClientSize(100, 100);
  EXPECT_EQ(g_journal,
            (std::vector<std::string>{"show", "reported from Application: resize failed"}));
}

}  // namespace
}  // namespace framework::testing_win32
