/*
 * Holds one finished reading and its start time: Begin notes a start, and Finished makes that
 * start the one age is measured from.
 */
#include "exporter/ReadingCache.h"
#include "exporter/ExporterLimits.h"

namespace exporter {

bool ReadingCache::Fresh(std::uint64_t nowMs) const
{
    // A nowMs before the start wraps to a huge unsigned difference, so it counts as not fresh.
    return m_have && !m_inProgress && nowMs - m_lastBeganMs < kReadingReuseMs;
}

void ReadingCache::Begin(std::uint64_t nowMs, const UtcTime& utc)
{
    m_inProgress = true;
    m_beganMs = nowMs;
    m_beganUtc = utc;
}

void ReadingCache::Finished(const BoardReading& reading)
{
    // Only the BoardReading part is overwritten, so the skip counts carry over.
    static_cast<BoardReading&>(m_last) = reading;
    if (!reading.taken)
        m_last.readings = SensorReadings();
    if (reading.heldBus == HeldBus::Smbus)
        ++m_last.skippedSmbus;
    else if (reading.heldBus == HeldBus::SensorChip)
        ++m_last.skippedIsa;
    m_last.takenAt = m_beganUtc;
    m_lastBeganMs = m_beganMs;
    m_have = true;
    m_inProgress = false;
}

ServedReading ReadingCache::Served(std::uint64_t nowMs) const
{
    ServedReading served = m_last;
    served.ageMs = nowMs >= m_lastBeganMs ? nowMs - m_lastBeganMs : 0;
    return served;
}

}  // namespace exporter
