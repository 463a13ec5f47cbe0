/*
 * Turns second counts into calendar date and time, and writes dates as YYYY-MM-DD, with integer
 * arithmetic only. CivilFromSeconds returns a std::tm that WriteIsoDate formats, using
 * WriteTwoDigits for each pair of digits.
 */
#include "crash/local_time.h"

namespace crash {

// Days since 1970-01-01 to year/month/day in the proleptic Gregorian calendar
// (H. Hinnant's civil_from_days).
std::tm CivilFromSeconds(long long seconds) {
  long long days = seconds / 86400;
  // Division truncates toward zero, so a negative remainder is moved up a day. For example, -1
  // gives days -1 and rest 86399, which is 1969-12-31 23:59:59.
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  std::tm result{};
  result.tm_year = static_cast<int>(year - 1900);
  result.tm_mon = static_cast<int>(month - 1);
  result.tm_mday = static_cast<int>(day);
  result.tm_hour = static_cast<int>(rest / 3600);
  result.tm_min = static_cast<int>(rest / 60 % 60);
  result.tm_sec = static_cast<int>(rest % 60);
  return result;
}

void WriteTwoDigits(char* out, int value) {
  // Only the last two digits are kept: 123 writes "23".
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

void WriteIsoDate(const std::tm& time, char* out) {
  const int year = time.tm_year + 1900;
  // Year 2024 writes "20" then "24".
  WriteTwoDigits(out, year / 100);
  WriteTwoDigits(out + 2, year % 100);
  out[4] = '-';
  WriteTwoDigits(out + 5, time.tm_mon + 1);
  out[7] = '-';
  WriteTwoDigits(out + 8, time.tm_mday);
}

}  // namespace crash
