/*
 * Converts among POSIX times, FILETIME tick counts and calendar fields. A FILETIME's two DWORDs
 * are joined into one 64-bit tick count and split back by Ticks and FromTicks.
 * PortFileTimeFromUnix shifts the epoch and scales seconds to ticks. FileTimeToLocalFileTime adds
 * the C library's zone offset for that instant. FileTimeToSystemTime breaks ticks into Gregorian
 * fields using whole-cycle arithmetic.
 */
#include "port/files/file_times.h"

#include <time.h>

#include <cerrno>

#include "port/files/path_translate.h"
#include "port/kernel/last_error.h"

namespace {

const long long kTicksPerSecond = 10000000;
const long long kTicksPerDay = kTicksPerSecond * 86400;
// Seconds from 1601-01-01 to 1970-01-01.
const long long kUnixEpochSeconds = 11644473600LL;
// The largest tick count the calendar conversions accept (within year 30827).
const unsigned long long kMaxTicks = 0x7FFFFFFFFFFFFFFFULL;

unsigned long long Ticks(const FILETIME* t) {
  // The high DWORD holds the upper 32 bits.
  return (static_cast<unsigned long long>(t->dwHighDateTime) << 32) | t->dwLowDateTime;
}

FILETIME FromTicks(unsigned long long ticks) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return t;
}

// 1700 is not a leap year; 1600 and 2000 are.
bool IsLeapYear(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(long long y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m runs from 1 to 12.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

FILETIME PortFileTimeFromUnix(long long seconds, long nanoseconds) {
  long long s = seconds + kUnixEpochSeconds;
  // Times before 1601 clamp to tick 0 instead of wrapping.
  if (s < 0) return FromTicks(0);
  // With seconds = 0 the result is 11644473600 × 10^7 ticks. Nanoseconds are truncated to whole
  // ticks, so 150 ns adds 1.
  return FromTicks(static_cast<unsigned long long>(s) * kTicksPerSecond +
                   static_cast<unsigned long long>(nanoseconds / 100));
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (!fileTime || !localFileTime) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return FALSE;
  }
  unsigned long long ticks = Ticks(fileTime);
  // Back to POSIX seconds, only to ask for the offset in force at that instant.
  time_t seconds =
      static_cast<time_t>(static_cast<long long>(ticks / kTicksPerSecond) - kUnixEpochSeconds);
  struct tm local;
  long long offset = 0;
  // tm_gmtoff is in seconds east of UTC; if localtime_r fails, the time is returned unshifted.
  if (localtime_r(&seconds, &local)) offset = local.tm_gmtoff;
  long long shifted = static_cast<long long>(ticks) + offset * kTicksPerSecond;
  // For example, tick 0 with an offset of -3600 would land before 1601 and is refused.
  if (shifted < 0) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EOVERFLOW);
    return FALSE;
  }
  *localFileTime = FromTicks(static_cast<unsigned long long>(shifted));
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EINVAL);
    return FALSE;
  }
  if (Ticks(fileTime) > kMaxTicks) {
    PortRefuseFileCall(ERROR_INVALID_PARAMETER, EOVERFLOW);
    return FALSE;
  }
  unsigned long long ticks = Ticks(fileTime);
  long long days = static_cast<long long>(ticks / kTicksPerDay);
  unsigned long long rest = ticks % kTicksPerDay;

  // Whole 400-year cycles, then 100-year, 4-year and single years inside the cycle.
  long long year = 1601 + 400 * (days / 146097);
  long long d = days % 146097;
  long long centuries = d / 36524;
  // Day 146096 of a cycle would give 4. Clamped to 3, it leaves day 36524 of the last century,
  // which is December 31 of the cycle's leap year.
  if (centuries == 4) centuries = 3;  // the last day of the cycle
  d -= centuries * 36524;
  long long quads = d / 1461;
  d -= quads * 1461;
  long long years = d / 365;
  // Likewise, day 1460 of a quad is December 31 of its leap year. For example, days = 365 gives
  // years = 1, d = 0, year 1602, January 1.
  if (years == 4) years = 3;  // the last day of a leap quad
  d -= years * 365;
  year += centuries * 100 + quads * 4 + years;
  int month = 1;
  while (d >= DaysInMonth(year, month)) d -= DaysInMonth(year, month++);

  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(d + 1);
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  // rest is below one day, so the hour is 0 to 23 without a modulo.
  systemTime->wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
  systemTime->wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60) % 60);
  systemTime->wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  systemTime->wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
  return TRUE;
}
