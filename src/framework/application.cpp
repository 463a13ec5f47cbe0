/*
 * Keeps the forms the application owns and routes caught exceptions to the sink. AdoptForm takes
 * ownership of each form before its OnCreate runs, and DestroyForms tears the forms down newest
 * first.
 */
#include "framework/application.h"

#include "framework/form.h"

namespace framework {

TApplication* Application = nullptr;

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  TForm* created = form.get();
  forms_.push_back(std::move(form));
  created->DoCreate();
  created->HandleNeeded();  // the form's native window exists from here on
  // Only the first adopted form becomes the main form.
  if (main_form_ == nullptr) main_form_ = created;
}

void TApplication::HandleException(std::exception_ptr error, std::string_view sender) noexcept {
  try {
    if (sink_) sink_(error, sender);
  } catch (...) {
    // A sink that throws is reported to stderr instead, which keeps the noexcept promise.
    WriteExceptionToStderr(std::current_exception(), "exception sink");
  }
}

void TApplication::SetExceptionSink(ExceptionSink sink) { sink_ = std::move(sink); }

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    std::unique_ptr<TForm> form = std::move(forms_.back());
    forms_.pop_back();
    // Cleared before OnDestroy runs, so MainForm no longer returns a form that is being destroyed.
    if (form.get() == main_form_) main_form_ = nullptr;
    form->DoDestroy();
  }
}

}  // namespace framework
