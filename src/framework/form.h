#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/native_child.h"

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
// to its handlers. Messages posted to the form (PostMessage) arrive through the platform's
// event loop and are dispatched by number to the handler bound to it. Every handler runs
// inside a catch point that hands exceptions to Application.HandleException.
// The window itself belongs to the platform (TWindow, defined by the platform's
// implementation); the form owns it. UI thread only. Owned by the application object.
class TForm {
 public:
  explicit TForm(std::string name);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const std::string& Name() const { return name_; }

  // The message that a request from outside the process posts to this form when it is the
  // main form; 0 for none. Only a sender the platform lets act on this process (the same user
  // or an administrator) can make that request.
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

  // The window's look and place: its title, the size of its client area, its top-left corner
  // on the screen, and the colour (0xRRGGBB) the window system fills its client area with.
  void SetCaption(const std::string& caption);
  void SetClientSize(int width, int height);
  void SetPosition(int left, int top);
  void SetColor(std::uint32_t rgb);

  // Showing the form runs OnShow just before the window is mapped. Visible tells whether the
  // window is mapped (shown by the window system), so it is still false while OnShow runs.
  void SetVisible(bool visible);
  bool Visible() const;

  // Asks the window to close, as the window manager's close button does. Nothing refuses a
  // close; closing the main form ends the program.
  void Close();

  // Makes the form's native window exist, if it does not yet.
  void HandleNeeded();

  // A native child window that fills the client area and follows its size, for video.
  std::unique_ptr<TNativeChild> CreateNativeChild();

  // The platform's window of this form.
  class TWindow;
  TWindow& Window() const { return *window_; }

 private:
  // Called by the platform's window. A posted message: runs the handler bound to its number and
  // returns true, or returns false when none is bound.
  bool Dispatch(const TMessage& message);
  // The window is about to be mapped.
  void Showing();
  // The window was closed.
  void Closed();

  std::string name_;
  std::map<int, TMessageHandler> handlers_;
  bool destroyed_ = false;
  std::unique_ptr<TWindow> window_;
};

}  // namespace framework
