/*
 * Implements Sleep by blocking the calling thread through the standard library's sleep_for.
 */
#include "framework/messages.h"

#include <chrono>
#include <thread>

namespace framework {

void Sleep(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace framework
