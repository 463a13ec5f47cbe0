#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace framework {

// Brings calls to the UI thread on behalf of one owner (a component that is told of things on
// other threads). The calls still pending when the poster is destroyed are dropped, so that
// none reaches an owner that has gone. Create and destroy on the UI thread.
class TCallPoster {
 public:
  TCallPoster();
  ~TCallPoster();
  TCallPoster(const TCallPoster&) = delete;
  TCallPoster& operator=(const TCallPoster&) = delete;

  // Queues `call` to run on the UI thread behind the events already queued. Any thread.
  void Post(std::function<void()> call);

  // Runs `call` on the UI thread once `delay` has passed. UI thread only.
  void PostAfter(std::chrono::milliseconds delay, std::function<void()> call);

 private:
  class TReceiver;
  std::unique_ptr<TReceiver> receiver_;
};

// Queues `call` to run on the UI thread behind the events already queued, as long as the
// application object exists; without one, or should it go first, the call is dropped.
// Any thread.
void PostToUiThread(std::function<void()> call);

// Handles the UI thread's pending events for at most `max_wait_ms`, waiting for more while
// there are none. Used to keep the UI alive while the UI thread waits for something else.
// Returns false when the UI thread's event loop is ending (the application was asked to quit)
// or there is no application: events are then no longer handled until the application's own
// loop has returned, and every further call would return at once, so the caller stops calling
// and waits in its own way. UI thread only.
bool ProcessPendingEvents(int max_wait_ms);

}  // namespace framework
