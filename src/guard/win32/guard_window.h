#pragma once

#include <windows.h>

namespace guard {

// The guard's hidden top-level window, of the class "TQuorvelGuard": how others reach the
// guard. A close request to it (the installer's, before it replaces or removes the program)
// ends the guarding for good; the end of the session does too, and while Windows asks whether
// the session may end (which the guard never refuses) no player is started. A top-level
// window rather than a message-only one, because only top-level windows hear of the session's
// end. Made and used on the guard's one thread.
class GuardWindow {
 public:
  GuardWindow();
  ~GuardWindow();
  GuardWindow(const GuardWindow&) = delete;
  GuardWindow& operator=(const GuardWindow&) = delete;

  // Whether guarding has ended: a close request or the end of the session arrived.
  bool Ended() const { return ended_; }
  // Whether the session may be ending: a start now would only be ended again.
  bool SessionEnding() const { return session_ending_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);
  bool Take(UINT msg, WPARAM wparam);

  HWND handle_ = nullptr;
  bool ended_ = false;
  bool session_ending_ = false;
};

// Hands on the thread's queued messages until `handle` is signalled, `timeout_ms` has passed
// or `window` has ended; `handle` may be null (a plain wait). True when `handle` was signalled.
bool WaitPumping(HANDLE handle, DWORD timeout_ms, const GuardWindow& window);

}  // namespace guard
