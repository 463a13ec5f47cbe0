/*
 * One process-wide flag that only ever goes from false to true; relaxed ordering is enough because
 * it guards no other data.
 */
#include "framework/close_request.h"

#include <atomic>

namespace framework {
namespace {

std::atomic<bool> g_close_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

bool CloseRequested() { return g_close_requested.load(std::memory_order_relaxed); }

void MarkCloseRequested() { g_close_requested.store(true, std::memory_order_relaxed); }

}  // namespace framework
