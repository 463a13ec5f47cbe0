/*
 * Runs the program's Qt event loop behind TApplication. The platform part owns the QApplication,
 * whose notify override routes escaping exceptions to CatchPoint. Once Initialize has run, it also
 * owns the OutsideRequests that turn signals into a close of the main form or a posted message.
 * Run shows the main form and blocks in the loop until Terminate quits it.
 */
#include "framework/application.h"

#include <QApplication>

#include "framework/catch_point.h"
#include "framework/form.h"
#include "framework/qt/form_window.h"
#include "framework/qt/message_event.h"
#include "framework/qt/outside_requests.h"

namespace framework {
namespace {

// The event loop's own catch point: an exception that escapes the dispatch of any event
// goes to HandleException and the loop goes on with the next event.
class CatchingQApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool result = false;
    CatchPoint("Application", [&] { result = QApplication::notify(receiver, event); });
    return result;
  }
};

}  // namespace

class TApplication::TPlatform {
 public:
  // Closing the last window does not end the loop by itself; Terminate does.
  TPlatform(int& argc, char** argv) : qt(argc, argv) { qt.setQuitOnLastWindowClosed(false); }

  CatchingQApplication qt;
  std::unique_ptr<OutsideRequests> outside_requests;  // from Initialize on
};

TApplication::TApplication(int& argc, char** argv)
    : platform_(std::make_unique<TPlatform>(argc, argv)), sink_(&WriteExceptionToStderr) {
  Application = this;
}

TApplication::~TApplication() {
  DestroyForms();
  platform_->outside_requests.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  // A second call keeps the first OutsideRequests.
  if (platform_->outside_requests) return;
  platform_->outside_requests = std::make_unique<OutsideRequests>(
      [this] {
        // With no main form, a close request ends the loop directly.
        if (main_form_ != nullptr) main_form_->Close();
        else Terminate();
      },
      [this](std::function<void()> done) {
        const int msg = main_form_ != nullptr ? main_form_->OutsideRequestMessage : 0;
        // With no main form, or a message number that cannot be posted, the request is answered at
        // once through done.
        if (!IsPostableMessage(msg)) {
          done();
          return;
        }
        QCoreApplication::postEvent(&main_form_->Window(),
                                    new TMessageEvent({msg, 0, 0}, std::move(done)));
      });
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->SetVisible(true);
  QApplication::exec();
}

void TApplication::Terminate() { QCoreApplication::quit(); }

}  // namespace framework
