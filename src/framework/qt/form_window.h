#pragma once

#include <QWidget>

#include "framework/form.h"

namespace framework {

// A form's window on Qt: a frameless top-level QWidget. Posted messages arrive as
// TMessageEvents and go to the form's dispatch; Qt's show and close events become the form's.
class TForm::TWindow : public QWidget {
 public:
  explicit TWindow(TForm& form);

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  TForm& form_;
};

}  // namespace framework
