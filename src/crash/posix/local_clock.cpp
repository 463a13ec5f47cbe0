/*
 * Reads local time from the system clock with localtime_r; the UTC offset is its tm_gmtoff.
 */
#include "crash/local_time.h"

namespace crash {

std::tm SystemLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

long UtcOffsetSeconds() {
  return SystemLocalTime().tm_gmtoff;
}

}  // namespace crash
