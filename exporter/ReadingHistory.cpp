/*
 * Writes readings into a ring, overwriting the oldest, while the per-sensor summaries keep
 * counting readings the ring has dropped.
 */
#include "exporter/ReadingHistory.h"
#include <cmath>

namespace exporter {

void ReadingHistory::Add(const ServedReading& reading, std::uint64_t nowMs)
{
    HistorySample& sample = m_ring[m_next];
    // The reading's start, not its serving: nowMs 5000 with ageMs 300 gives 4700.
    sample.ms = nowMs >= reading.ageMs ? nowMs - reading.ageMs : 0;
    sample.takenAt = reading.takenAt;
    sample.taken = reading.taken;
    sample.heldBus = reading.heldBus;
    for (std::size_t i = 0; i < kSensorCount; ++i) {
        const double value = reading.taken ? kSensors[i].Number(reading.readings) : std::nan("");
        sample.values[i] = static_cast<float>(value);
        if (std::isnan(value))
            continue;
        SensorSummary& s = m_summaries[i];
        // The first value replaces the initial 0, which would otherwise remain the lowest of
        // positive values.
        s.lowest = s.count == 0 ? value : std::fmin(s.lowest, value);
        s.highest = s.count == 0 ? value : std::fmax(s.highest, value);
        s.sum += value;
        ++s.count;
    }
    m_next = (m_next + 1) % m_ring.size();
    m_size = m_size < m_ring.size() ? m_size + 1 : m_size;
    ++m_added;
}

const HistorySample& ReadingHistory::At(std::size_t i) const
{
    // Adding the size first avoids unsigned wrap: size 4, m_next 1, m_size 3 gives slot 2 as
    // oldest.
    return m_ring[(m_next + m_ring.size() - m_size + i) % m_ring.size()];
}

}  // namespace exporter
