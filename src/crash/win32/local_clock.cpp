#include <windows.h>

#include "crash/local_time.h"

namespace crash {
namespace {

std::tm FromSystemTime(const SYSTEMTIME& time) {
  std::tm result{};
  result.tm_year = time.wYear - 1900;
  result.tm_mon = time.wMonth - 1;
  result.tm_mday = time.wDay;
  result.tm_hour = time.wHour;
  result.tm_min = time.wMinute;
  result.tm_sec = time.wSecond;
  result.tm_wday = time.wDayOfWeek;
  return result;
}

long long Seconds(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = file.dwLowDateTime;
  ticks.HighPart = file.dwHighDateTime;
  return static_cast<long long>(ticks.QuadPart / 10000000ULL);
}

}  // namespace

std::tm SystemLocalTime() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return FromSystemTime(local);
}

// The two clocks are read one after the other: the difference is rounded to whole minutes,
// which every time zone's offset is.
long UtcOffsetSeconds() {
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  const long long difference = Seconds(local) - Seconds(utc);
  const long long minutes = (difference + (difference < 0 ? -30 : 30)) / 60;
  return static_cast<long>(minutes * 60);
}

}  // namespace crash
