#include "framework/application.h"

#include <objbase.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "framework/catch_point.h"
#include "framework/close_request.h"
#include "framework/form.h"
#include "framework/win32/com_apartment.h"
#include "framework/win32/event_loop.h"
#include "framework/win32/message_window.h"
#include "framework/win32/posted_calls.h"

namespace framework {
namespace {

std::atomic<HWND> g_application_window{nullptr};
bool g_loop_ending = false;

}  // namespace

HWND ApplicationWindow() {
  return g_application_window.load();
}

bool LoopEnding() {
  return g_loop_ending;
}

void DispatchQueued(const MSG& message) {
  CatchPoint("Application", [&] {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  });
}

// The process ends without running the destructors of static objects or unloading its
// modules: the program's other threads (the crash reporter's, the graph's streaming threads, a
// file's open that never returned) still run and may use them, and nothing of the program is
// left to clean up after its forms are gone.
void EndSession() {
  MarkCloseRequested();
  if (Application != nullptr) {
    Application->Terminate();
    Application->DestroyForms();
  }
  TerminateProcess(GetCurrentProcess(), 0);
  std::_Exit(0);
}

// The application's hidden window: it runs the calls posted to the UI thread, and a close
// request sent to it closes the main form, as one sent to the main form does.
class TApplication::TPlatform {
 public:
  explicit TPlatform(TApplication& application)
      : window([&application](UINT msg, WPARAM, LPARAM lparam) {
          return Take(application, msg, lparam);
        }) {}

  MessageWindow window;
  // The UI thread's COM apartment, single-threaded: the media framework's objects are made on
  // this thread and called from it.
  std::unique_ptr<ComApartment> com;  // from Initialize on

 private:
  static bool Take(TApplication& application, UINT msg, LPARAM lparam) {
    if (msg == kCallMessage) {
      RunCall(lparam);
      return true;
    }
    if (msg != WM_CLOSE) return false;
    if (application.MainForm() != nullptr)
      application.MainForm()->Close();
    else
      application.Terminate();
    return true;
  }
};

TApplication::TApplication(int&, char**)
    : platform_(std::make_unique<TPlatform>(*this)), sink_(&WriteExceptionToStderr) {
  Application = this;
  g_application_window.store(platform_->window.Handle());
}

TApplication::~TApplication() {
  DestroyForms();
  g_application_window.store(nullptr);
  DropQueuedCalls(platform_->window.Handle());
  Application = nullptr;
}

// Requests from outside arrive as messages to the windows, which take them from their
// creation on; what is left is the UI thread's COM apartment.
void TApplication::Initialize() {
  if (!platform_->com) platform_->com = std::make_unique<ComApartment>(COINIT_APARTMENTTHREADED);
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->SetVisible(true);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchQueued(message);
  g_loop_ending = false;
}

void TApplication::Terminate() {
  g_loop_ending = true;
  PostQuitMessage(0);
}

}  // namespace framework
