// File times: FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00 UTC.
#pragma once

#include "port/kernel/win32_types.h"

// Both fail with ERROR_INVALID_PARAMETER, and errno EINVAL for a null pointer or EOVERFLOW for a
// time they cannot give.

// Moves a UTC file time into local time, with the time zone's offset at that moment; FALSE
// when that would go before 1601.
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
// Calendar fields of a file time (no zone conversion); FALSE for times past 30827.
BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// A POSIX time (seconds and nanoseconds since 1970, UTC) as a file time (port-internal).
FILETIME PortFileTimeFromUnix(long long seconds, long nanoseconds);
