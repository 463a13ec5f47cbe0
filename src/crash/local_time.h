#pragma once

#include <cstddef>
#include <ctime>
#include <functional>

namespace crash {

// Gives the local date and time; injected so that tests can fix the clock.
using LocalClock = std::function<std::tm()>;

// The system clock's local date and time. Not async-signal-safe.
std::tm SystemLocalTime();

// The local time's offset from UTC in seconds, now. Not async-signal-safe.
long UtcOffsetSeconds();

// The calendar date and time of `seconds` since 1970-01-01 00:00:00 (in whatever zone the
// seconds were counted). Pure arithmetic: async-signal-safe.
std::tm CivilFromSeconds(long long seconds);

// Writes `value` (0..99) as two digits with a leading zero. Async-signal-safe.
void WriteTwoDigits(char* out, int value);

// Writes the date as YYYY-MM-DD (10 characters, no terminator). Async-signal-safe.
inline constexpr std::size_t kIsoDateLength = 10;
void WriteIsoDate(const std::tm& time, char* out);

}  // namespace crash
