#pragma once

#include <chrono>
#include <memory>

#include "crash/stack_frame.h"

namespace crash {

// Takes other threads' stacks while they run on, for one capture (CaptureThreadStacks): its
// set-up (the platform's) is done when it is made, before the first thread is asked. Used by
// one thread at a time.
class ThreadStackTaker {
 public:
  ThreadStackTaker();
  ~ThreadStackTaker();
  ThreadStackTaker(const ThreadStackTaker&) = delete;
  ThreadStackTaker& operator=(const ThreadStackTaker&) = delete;

  // The stack of the thread `id` (not the caller), innermost first from where it was; false
  // when it cannot be had within about `wait` (the thread ended, or does not answer).
  bool Take(long long id, std::chrono::milliseconds wait, StackAddresses& stack);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace crash
