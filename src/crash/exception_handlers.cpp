/*
 * Keeps the process-wide list of report handlers behind one mutex. Register adds or updates an
 * entry, and Unregister removes one. ForPhase returns a copy of one phase's entries, so a reporter
 * can call them without holding the lock.
 */
#include "crash/exception_handlers.h"

#include <algorithm>

namespace crash {

void HandlerRegistry::Register(TExceptEvent handler, TSyncType sync, TExceptPhase phase) {
  std::lock_guard lock(mutex_);
  // A handler is identified by its function pointer. Registering it again changes its sync type
  // and phase but keeps its place in the order.
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const HandlerEntry& e) { return e.handler == handler; });
  if (it != entries_.end()) {
    it->sync = sync;
    it->phase = phase;
  } else {
    entries_.push_back({handler, sync, phase});
  }
}

void HandlerRegistry::Unregister(TExceptEvent handler) {
  std::lock_guard lock(mutex_);
  // Removes every matching entry. Unregistering a handler that was never registered changes
  // nothing.
  std::erase_if(entries_, [&](const HandlerEntry& e) { return e.handler == handler; });
}

std::vector<HandlerEntry> HandlerRegistry::ForPhase(TExceptPhase phase) const {
  std::lock_guard lock(mutex_);
  // A copy, so the caller can walk it unlocked while other threads register or unregister.
  std::vector<HandlerEntry> result;
  std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(result),
               [&](const HandlerEntry& e) { return e.phase == phase; });
  return result;
}

HandlerRegistry& HandlerRegistry::Global() {
  // A function-local static is built once, on first use, even when several threads call this at
  // the same time.
  static HandlerRegistry registry;
  return registry;
}

void RegisterExceptionHandler(TExceptEvent handler, TSyncType sync, TExceptPhase phase) {
  HandlerRegistry::Global().Register(handler, sync, phase);
}

void UnregisterExceptionHandler(TExceptEvent handler) {
  HandlerRegistry::Global().Unregister(handler);
}

}  // namespace crash
