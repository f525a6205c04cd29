// The system's clock in UTC as the readings carry it.
#pragma once
#include <windows.h>
#include "readings/UtcTime.h"

inline UtcTime ToUtcTime(const SYSTEMTIME& t)
{
    return UtcTime {t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

inline UtcTime SystemUtcNow()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return ToUtcTime(now);
}
