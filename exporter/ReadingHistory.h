// The last hour of the board's readings, kept by the exporter for the board's own page: a
// ring of kHistorySamples readings of fixed size (it never grows; nothing goes to disk),
// and per sensor the lowest, highest and mean of every reading kept since the start. The
// server's loop owns it and adds one reading every kHistorySampleMs.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "exporter/ExporterLimits.h"
#include "exporter/ServedReading.h"
#include "readings/SensorTable.h"

namespace exporter {

// One reading kept: when it began, and each sensor's value (NaN: none, a fan without a
// reading; every one NaN when the reading was not taken).
struct HistorySample {
    std::uint64_t ms = 0;  // on the server's steady clock
    UtcTime takenAt;
    bool taken = false;
    HeldBus heldBus = HeldBus::None;            // when not taken: the bus another program held
    std::array<float, kSensorCount> values {};  // in the order of kSensors
};

// One sensor's readings since the start: those with a value.
struct SensorSummary {
    std::uint64_t count = 0;
    double lowest = 0, highest = 0, sum = 0;
    double Mean() const { return count > 0 ? sum / static_cast<double>(count) : 0; }
};

class ReadingHistory {
public:
    // Keeps a reading served at nowMs; the oldest goes when the ring is full.
    void Add(const ServedReading& reading, std::uint64_t nowMs);

    std::size_t Size() const { return m_size; }
    // The i-th reading kept, oldest first (i < Size()).
    const HistorySample& At(std::size_t i) const;
    const SensorSummary& Summary(std::size_t sensor) const { return m_summaries[sensor]; }
    std::uint64_t Added() const { return m_added; }  // readings kept since the start

private:
    std::array<HistorySample, kHistorySamples> m_ring {};
    std::size_t m_next = 0;  // where the next one goes
    std::size_t m_size = 0;
    std::uint64_t m_added = 0;
    std::array<SensorSummary, kSensorCount> m_summaries {};
};

}  // namespace exporter
