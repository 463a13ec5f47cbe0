#include "player/show_state.h"

#include <exception>

#include "framework/service_status.h"

namespace player {
namespace {

std::string LocalTimeText(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace

ShowState::ShowState() : reason_("starting"), since_(std::time(nullptr)) {}

void ShowState::FileEnded() { playing_ = false; }

void ShowState::Started(const std::string& path) {
  playing_ = true;
  file_ = path;
  since_ = std::time(nullptr);
}

// `path` could not be played: the player is idle until started again, and the report of the
// failure is on its way.
void ShowState::Failed(const std::string& path) {
  BecomeIdle("could not play " + path);
  awaits_report_ = true;
}

void ShowState::NothingToPlay(const std::string& folder) {
  if (!playing_) BecomeIdle("no file to play in " + folder);
}

void ShowState::ReportStored(const std::string& path) {
  if (playing_ || !awaits_report_) return;
  awaits_report_ = false;
  report_ = path;
  Publish();
}

void ShowState::BecomeIdle(std::string reason) {
  if (playing_ || reason != reason_) since_ = std::time(nullptr);
  playing_ = false;
  reason_ = std::move(reason);
  awaits_report_ = false;
  report_.clear();
}

void ShowState::Publish() noexcept {
  try {
    screen_.Hold(playing_);
    if (playing_) {
      status_ = "Playing " + file_ + " since " + LocalTimeText(since_);
    } else {
      status_ = "Idle since " + LocalTimeText(since_) + ": " + reason_;
      if (!report_.empty()) status_ += "; crash report " + report_;
      status_ += ". Reload the service to play again.";
    }
    framework::SetServiceStatus(status_);
  } catch (...) {
    // Out of memory: the status stays as it was; the show goes on.
  }
}

ShowState::Turn::Turn(ShowState& show) : show_(show), exceptions_(std::uncaught_exceptions()) {}

ShowState::Turn::~Turn() {
  if (std::uncaught_exceptions() > exceptions_ && !starting_.empty()) {
    try {
      show_.Failed(starting_);
    } catch (...) {
      // Out of memory while the turn's own failure unwinds: the state stays as it was.
    }
  }
  show_.Publish();
}

}  // namespace player
