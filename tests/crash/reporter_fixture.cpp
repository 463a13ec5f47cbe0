/*
 * Implements the doubles the reporter tests share: a queue standing in for the UI thread's event
 * loop, a report handler that holds the reporter thread until released, a fixed clock and the
 * fixture's reporter configuration. Post and Pump share a mutex-guarded deque; Pump empties it in
 * one swap and runs the calls outside the lock, so a call may post again. The hold's static
 * handler reaches its object through one global pointer set by the constructor and cleared by the
 * destructor, so one hold exists at a time.
 */
#include "reporter_fixture.h"

namespace crash_test {
namespace {

using namespace std::chrono_literals;

// Bounds both the wait for a report to arrive and the handler's wait for release, so a test that
// goes wrong ends instead of hanging.
constexpr auto kHoldBound = 20s;
ReportHold* g_hold = nullptr;

}  // namespace

void FakeUiQueue::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  posted_.notify_all();
}

void FakeUiQueue::Pump() {
  std::deque<std::function<void()>> calls;
  {
    std::unique_lock lock(mutex_);
    // Waits at most 5 ms for a posted call; if none comes, the swap takes an empty queue and
    // nothing runs.
    posted_.wait_for(lock, 5ms, [&] { return !calls_.empty(); });
    calls.swap(calls_);
  }
  for (auto& call : calls) call();
}

ReportHold::ReportHold(crash::HandlerRegistry& registry) : registry_(registry) {
  g_hold = this;
  registry_.Register(&Handler, crash::TSyncType::stDontSync, crash::TExceptPhase::epMainPhase);
}

ReportHold::~ReportHold() {
  registry_.Unregister(&Handler);
  // Release wakes a handler still waiting, so it does not stay until the bound.
  Release();
  g_hold = nullptr;
}

void ReportHold::OnHeld(std::function<void()> call) {
  on_held_ = std::move(call);
}

bool ReportHold::WaitUntilHeld() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kHoldBound, [&] { return holding_; });
}

bool ReportHold::Holding() {
  std::lock_guard lock(mutex_);
  return holding_;
}

void ReportHold::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

// Marks the hold taken and wakes WaitUntilHeld, runs the OnHeld call outside the lock, then blocks
// the reporter's thread until Release or the 20 s bound. released_ is never reset, so after one
// Release later reports pass straight through.
void ReportHold::Handler(crash::IMEException&, bool&) {
  ReportHold& hold = *g_hold;
  {
    std::lock_guard lock(hold.mutex_);
    hold.holding_ = true;
  }
  hold.changed_.notify_all();
  if (hold.on_held_) hold.on_held_();
  std::unique_lock lock(hold.mutex_);
  hold.changed_.wait_for(lock, kHoldBound, [&] { return hold.released_; });
  hold.holding_ = false;
}

std::tm FixedLocalTime() {
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 31;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 7;
  return local;
}

crash::ReporterConfig ReporterTest::Config() {
  crash::ReporterConfig config;
  config.file_version = "1.0.3.48";
  config.product_version = "1.0.0.0";
  config.program_file = (ProgramFolder() / "QuorvelPlayer").string();
  config.clock = FixedLocalTime;
  // HandleException's waits pump through the fake queue, so calls posted to the UI thread run on
  // the waiting thread; returning true says the UI loop goes on.
  config.pump_messages = [this] {
    ui_.Pump();
    return true;
  };
  config.post_to_ui_thread = [this](std::function<void()> call) { ui_.Post(std::move(call)); };
  config.registry = &registry_;
  config.catch_fatal_faults = false;
  return config;
}

std::vector<std::filesystem::path> ReporterTest::ReportFiles() const {
  std::vector<std::filesystem::path> files;
  // With no such folder no report was stored; returning early keeps recursive_directory_iterator
  // from throwing on a missing path.
  if (!std::filesystem::exists(dir_.Path() / "show")) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path() / "show")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

}  // namespace crash_test
