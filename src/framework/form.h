#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace framework {

// A private message as delivered to a form: its number and two parameters.
struct TMessage {
  int Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
};

using TNotifyEvent = std::function<void()>;
using TMessageHandler = std::function<void(TMessage&)>;

// The form base: a frameless top-level window whose events are bound by the derived class
// to its handlers. Messages are QEvents whose type is the message number (user range,
// 1000..65535); each is dispatched to the handler bound to its number. Every handler runs
// inside a catch point that hands exceptions to Application.HandleException.
// UI thread only. Owned by the application object.
class TForm : public QWidget {
  Q_OBJECT

 public:
  explicit TForm(std::string name);
  ~TForm() override;

  const std::string& Name() const { return name_; }

  // The message that a request from outside the process (SIGUSR1) posts to this form when
  // it is the main form; 0 for none.
  int OutsideRequestMessage = 0;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnDestroy;

  // Binds `handler` to message number `msg`; a later bind for the same number replaces it.
  void BindMessage(int msg, TMessageHandler handler);

  // Runs OnCreate inside its catch point. Called by the application object once the whole
  // form, components included, is constructed.
  void DoCreate();

  // Hides the form and runs OnDestroy inside its catch point, once. Called by the
  // application's clean-up before the form's components are destroyed.
  void DoDestroy();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  std::string name_;
  std::map<int, TMessageHandler> handlers_;
  bool destroyed_ = false;
};

}  // namespace framework
