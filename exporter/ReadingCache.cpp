#include "exporter/ReadingCache.h"
#include <cstring>
#include "exporter/ExporterLimits.h"

namespace exporter {

bool ReadingCache::Fresh(std::uint64_t nowMs) const
{
    return m_have && !m_inProgress && nowMs - m_lastBeganMs < kReadingReuseMs;
}

void ReadingCache::Begin(std::uint64_t nowMs, const UtcTime& utc)
{
    m_inProgress = true;
    m_beganMs = nowMs;
    m_beganUtc = utc;
}

void ReadingCache::Done(const SensorReadings& readings)
{
    m_last.ok = true;
    m_last.heldBus = nullptr;
    m_last.readings = readings;
    Finish();
}

void ReadingCache::NotTaken(const char* heldBus)
{
    m_last.ok = false;
    m_last.heldBus = heldBus;
    m_last.readings = SensorReadings();
    if (heldBus != nullptr && std::strcmp(heldBus, "smbus") == 0)
        ++m_last.skippedSmbus;
    else
        ++m_last.skippedIsa;
    Finish();
}

void ReadingCache::Finish()
{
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
