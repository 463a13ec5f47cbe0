#include "framework/screen_awake.h"

#include <windows.h>

namespace framework {

// The thread's execution state: while it asks for the display and the system, Windows starts
// neither the screen saver nor display or system sleep. The state belongs to the UI thread and
// ends with it, so a crash leaves no screen awake behind.
class ScreenAwake::SaverSuspend {
 public:
  ~SaverSuspend() { Set(false); }

  void Set(bool on) {
    SetThreadExecutionState(on ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED
                               : ES_CONTINUOUS);
  }
};

// Windows has no session screen saver apart from the one the execution state holds off.
class ScreenAwake::SessionInhibit {};

ScreenAwake::ScreenAwake() : saver_(std::make_unique<SaverSuspend>()) {}

ScreenAwake::~ScreenAwake() = default;

void ScreenAwake::Hold(bool on) {
  if (on == held_) return;
  held_ = on;
  saver_->Set(on);
}

}  // namespace framework
