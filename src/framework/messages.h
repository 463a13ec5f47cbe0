#pragma once

#include <cstdint>

#include "framework/form.h"

namespace framework {

// First number of the private messages of a window class.
constexpr int WM_USER = 0x0400;

// Queues `msg` for `form` behind the events already queued; returns whether it was queued
// (a null form, or a number outside what the platform can carry, is not).
// Any thread may post; the form handles the message on the UI thread. A message still queued
// when its form goes is dropped.
bool PostMessage(TForm* form, int msg, std::intptr_t wparam, std::intptr_t lparam);

// Blocks the calling thread for `milliseconds`: on the UI thread no event is handled meanwhile.
void Sleep(unsigned milliseconds);

}  // namespace framework
