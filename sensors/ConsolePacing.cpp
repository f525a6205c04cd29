/*
 * Reads UTC from the system, so the local time zone plays no part.
 */
#include "sensors/ConsolePacing.h"

SYSTEMTIME ConsolePacing::UtcNow()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}
