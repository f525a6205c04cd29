/*
 * Prints the fields as they stand, zero-padded to fixed widths; dayOfWeek plays no part.
 */
#include "readings/UtcTime.h"
#include <cstdio>

std::string IsoTime(const UtcTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
        t.second, t.millisecond);
    return text;
}
