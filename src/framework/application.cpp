#include "framework/application.h"

#include <QApplication>

#include "framework/catch_point.h"
#include "framework/form.h"
#include "framework/messages.h"
#include "framework/outside_requests.h"

namespace framework {

TApplication* Application = nullptr;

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

std::unique_ptr<OutsideRequests> g_outside_requests;

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<CatchingQApplication>(argc, argv)), sink_(&WriteExceptionToStderr) {
  qt_->setQuitOnLastWindowClosed(false);
  Application = this;
}

TApplication::~TApplication() {
  DestroyForms();
  g_outside_requests.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (g_outside_requests) return;
  g_outside_requests = std::make_unique<OutsideRequests>(
      [this] {
        if (main_form_ != nullptr) main_form_->close();
        else Terminate();
      },
      [this](std::function<void()> done) {
        const int msg = main_form_ != nullptr ? main_form_->OutsideRequestMessage : 0;
        if (msg < QEvent::User || msg > QEvent::MaxUser) {
          done();
          return;
        }
        QCoreApplication::postEvent(main_form_, new TMessageEvent({msg, 0, 0}, std::move(done)));
      });
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  TForm* created = form.get();
  forms_.push_back(std::move(form));
  created->DoCreate();
  created->winId();  // the form's native window exists from here on
  if (main_form_ == nullptr) main_form_ = created;
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  main_form_->show();
  QApplication::exec();
}

void TApplication::Terminate() { QCoreApplication::quit(); }

void TApplication::HandleException(std::exception_ptr error, std::string_view sender) noexcept {
  try {
    if (sink_) sink_(error, sender);
  } catch (...) {
    WriteExceptionToStderr(std::current_exception(), "exception sink");
  }
}

void TApplication::SetExceptionSink(ExceptionSink sink) { sink_ = std::move(sink); }

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    std::unique_ptr<TForm> form = std::move(forms_.back());
    forms_.pop_back();
    if (form.get() == main_form_) main_form_ = nullptr;
    form->DoDestroy();
  }
}

}  // namespace framework
