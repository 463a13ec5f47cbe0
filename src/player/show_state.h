#pragma once

#include <ctime>
#include <string>

#include "framework/screen_awake.h"

namespace player {

// What the show is doing, for those who look after it: the screen is kept awake while a file
// plays and may sleep while the player is idle, and the service's status line says which file
// plays and since when, or since when the player has been idle, why, and which crash report
// tells more. The player window tells it of each step of the cycle; what it publishes is the
// state at the end of a turn of the cycle (Turn), so that one file's end and the next file's
// start, which come in one turn, are one change and the screen is never let go in between.
// UI thread only.
class ShowState {
 public:
  ShowState();

  // The file that was running has played to its end.
  void FileEnded();
  // `path` has started to run.
  void Started(const std::string& path);
  // The play list has no file left in `folder`. A file that is still running (after an error
  // while playing) runs on; otherwise the player is idle.
  void NothingToPlay(const std::string& folder);
  // A crash report was stored at `path`; the first after a failure is named as its reason.
  void ReportStored(const std::string& path);

  // The line last told to the service manager.
  const std::string& Status() const { return status_; }

  // One turn of the cycle: publishes the state when it ends, also when a step raised, in which
  // case the file being started could not be played.
  class Turn {
   public:
    explicit Turn(ShowState& show);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    // The file this turn is starting.
    void Starting(const std::string& path) { starting_ = path; }

   private:
    ShowState& show_;
    int exceptions_;
    std::string starting_;
  };

 private:
  void Failed(const std::string& path);
  void Publish() noexcept;
  void BecomeIdle(std::string reason);

  framework::ScreenAwake screen_;
  bool playing_ = false;
  std::string file_;        // what plays, while playing
  std::string reason_;      // why the player is idle, while idle
  bool awaits_report_ = false;  // idle after a failure whose report has not been named yet
  std::string report_;
  std::time_t since_;
  std::string status_;
};

}  // namespace player
