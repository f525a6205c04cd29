// A moment in UTC as the readings carry it, and its ISO 8601 text. No Windows header:
// the exporter's pages, which also build natively, use it too. ToUtcTime (tool/SystemTime.h)
// makes one from the system's clock.
#pragma once
#include <string>

struct UtcTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int dayOfWeek = 4;                    // 0 Sunday .. 6 Saturday
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "2026-12-15T07:57:45.250Z": ISO 8601 in UTC with milliseconds.
std::string IsoTime(const UtcTime& time);
