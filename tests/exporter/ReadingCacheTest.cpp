// When a request is served the last reading and when it waits for a new one: readings
// begin at least 500 ms apart, requests waiting during a reading all get it, and readings
// not taken are counted by bus.
#include <gtest/gtest.h>
#include "exporter/ExporterLimits.h"
#include "exporter/ReadingCache.h"

namespace {

using exporter::kReadingReuseMs;
using exporter::ReadingCache;

// A reading taken, with the CPU's temperature.
BoardReading Taken(int celsius)
{
    BoardReading reading;
    reading.taken = true;
    reading.readings.cpuTempC = celsius;
    return reading;
}

TEST(ReadingCache, ServesTheLastReadingForFiveHundredMillisecondsFromItsBeginning)
{
    ReadingCache cache;
    EXPECT_FALSE(cache.Fresh(0)) << "no reading yet";
    cache.Begin(1000, UtcTime {2026, 12, 15, 2, 7, 57, 45, 250});
    EXPECT_TRUE(cache.InProgress());
    EXPECT_FALSE(cache.Fresh(1001)) << "requests wait for the reading under way";
    cache.Finished(Taken(47));
    EXPECT_TRUE(cache.Fresh(1080));
    EXPECT_TRUE(cache.Fresh(1000 + kReadingReuseMs - 1));
    EXPECT_FALSE(cache.Fresh(1000 + kReadingReuseMs)) << "500 ms after it began, the next may begin";

    const auto served = cache.Served(1230);
    EXPECT_TRUE(served.taken);
    EXPECT_EQ(47, served.readings.cpuTempC);
    EXPECT_EQ(230u, served.ageMs) << "age from the reading's beginning";
    EXPECT_EQ(2026, served.takenAt.year);
    EXPECT_EQ(250, served.takenAt.millisecond);
}

TEST(ReadingCache, CountsReadingsNotTakenByBusAndServesNoOldValues)
{
    ReadingCache cache;
    cache.Begin(0, UtcTime());
    cache.Finished(Taken(47));
    // A reading whose wait was cancelled (the run stopping) names no bus and counts for none.
    const struct {
        HeldBus bus;
        unsigned isa, smbus;
    } steps[] = {{HeldBus::Smbus, 0, 1}, {HeldBus::SensorChip, 1, 1}, {HeldBus::Smbus, 1, 2}, {HeldBus::None, 1, 2}};
    std::uint64_t now = 0;
    for (const auto& step : steps) {
        now += kReadingReuseMs;
        cache.Begin(now, UtcTime());
        BoardReading notTaken;
        notTaken.heldBus = step.bus;
        cache.Finished(notTaken);
        const auto served = cache.Served(now + 10);
        SCOPED_TRACE(HeldBusLabel(step.bus));
        EXPECT_FALSE(served.taken);
        EXPECT_EQ(step.bus, served.heldBus);
        EXPECT_EQ(0, served.readings.cpuTempC) << "the last good reading's values are not served again";
        EXPECT_EQ(step.isa, served.skippedIsa);
        EXPECT_EQ(step.smbus, served.skippedSmbus);
    }
    now += kReadingReuseMs;
    cache.Begin(now, UtcTime());
    cache.Finished(Taken(48));
    const auto served = cache.Served(now);
    EXPECT_TRUE(served.taken);
    EXPECT_EQ(1u, served.skippedIsa) << "counts are kept across good readings";
    EXPECT_EQ(2u, served.skippedSmbus);
}

}  // namespace
