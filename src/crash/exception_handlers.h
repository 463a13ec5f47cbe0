#pragma once

#include <mutex>
#include <vector>

#include "crash/me_exception.h"

namespace crash {

// On which thread a handler runs.
enum class TSyncType {
  stDontSync = 0,              // on the reporter's own thread
  stTrySyncCallOnSuccess = 1,  // on the UI thread if it answers in time, else not at all
  stTrySyncCallAlways = 2,     // on the UI thread if it answers in time, else on the reporter's
};

// When a handler runs while an exception is handled, in this order. epNotHandledYet is the
// state before any phase: a handler registered for it is never called.
enum class TExceptPhase {
  epNotHandledYet = 0,
  epQuickFiltering = 1,
  epMainPhase = 2,
  epPostProcessing = 3,
  epCompleteReport = 4,
};

// A report handler. `handled` is false on entry; a handler sets it to tell the reporter that
// the exception needs no further processing: the later handlers of that phase are skipped
// and no report is stored. Exceptions escaping a handler are caught by the reporter.
using TExceptEvent = void (*)(IMEException& exceptIntf, bool& handled);

struct HandlerEntry {
  TExceptEvent handler;
  TSyncType sync;
  TExceptPhase phase;
};

// The list of registered handlers, in registration order. Any thread may use it.
class HandlerRegistry {
 public:
  // Adds the handler; a handler already listed only gets its sync type and phase updated.
  void Register(TExceptEvent handler, TSyncType sync, TExceptPhase phase);
  // Removes the handler; it is not called for reports begun afterwards.
  void Unregister(TExceptEvent handler);
  // The handlers of one phase, as they are now.
  std::vector<HandlerEntry> ForPhase(TExceptPhase phase) const;

  // The registry the whole process shares; the installed reporter reads it.
  static HandlerRegistry& Global();

 private:
  mutable std::mutex mutex_;
  std::vector<HandlerEntry> entries_;
};

// Register and unregister with the process-wide registry.
void RegisterExceptionHandler(TExceptEvent handler, TSyncType sync, TExceptPhase phase);
void UnregisterExceptionHandler(TExceptEvent handler);

}  // namespace crash
