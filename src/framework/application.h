#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {

class TForm;

// Where every exception caught by the framework ends: the exception and the name of the
// component whose handler raised it. Runs on the thread that caught it (the UI thread).
using ExceptionSink = std::function<void(std::exception_ptr, std::string_view sender)>;

// The application object: one per process, created by main before any form and destroyed
// after all forms. It owns the platform's application (its event loop), the forms it created
// and the exception sink. UI thread only.
class TApplication {
 public:
  // `argc` and `argv` are the platform's arguments; they must outlive the application object.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Prepares the UI thread for the forms and lets the close and after-show requests from
  // outside into the event loop.
  void Initialize();

  // The main form is the one the desktop shows as the program (its taskbar entry and icon).
  bool MainFormOnTaskBar = false;

  // Constructs a form owned by the application, stores it in `reference` before its
  // OnCreate runs, and makes the first form the main form. An exception
  // escaping the construction leaves `reference` null and goes to HandleException.
  template <class T>
  void CreateForm(T*& reference) {
    CreateForm(reference, [] { return std::make_unique<T>(); });
  }

  // The same, with the form constructed by `make` (a callable returning std::unique_ptr<T>):
  // the program entry hands the form the platform's pieces it chose.
  template <class T, class Make>
  void CreateForm(T*& reference, Make&& make) {
    reference = nullptr;
    try {
      std::unique_ptr<T> form = std::forward<Make>(make)();
      reference = form.get();
      AdoptForm(std::move(form));
    } catch (...) {
      reference = nullptr;
      HandleException(std::current_exception(), "Application");
    }
  }

  // Shows the main form and runs the event loop until Terminate. Exceptions that escape a
  // dispatch go to HandleException and the loop goes on.
  void Run();

  // Ends the event loop at its next turn; Run then returns.
  void Terminate();

  // Hands an exception to the installed sink. Never throws; returns when the sink is done.
  void HandleException(std::exception_ptr error, std::string_view sender) noexcept;

  // Replaces the sink. The default writes the exception's class and message to stderr.
  void SetExceptionSink(ExceptionSink sink);

  // The application's clean-up: destroys the forms it owns, the last created first, each
  // running its OnDestroy. Runs once; later calls do nothing.
  void DestroyForms();

  TForm* MainForm() const { return main_form_; }

 private:
  // The platform's side: its application object and what it watches for the whole run.
  class TPlatform;

  void AdoptForm(std::unique_ptr<TForm> form);

  std::unique_ptr<TPlatform> platform_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  ExceptionSink sink_;
};

// The one application object of the process, set while a TApplication exists.
extern TApplication* Application;

// Writes an exception's class and message to stderr. The sink used until a crash
// reporter is installed.
void WriteExceptionToStderr(std::exception_ptr error, std::string_view sender);

}  // namespace framework
