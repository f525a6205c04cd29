// The board's own page with a full hour kept: the time to make GET /, /history.json and,
// beside them, /metrics from the same reading (the exporter's own code, in-process, no
// socket), and what the hour costs in memory: the ring's fixed size, and the working set
// before the ring is made, once it is made (the server makes it whole at its start) and
// once it is full and the pages have been made. Prints figures; asserts nothing.
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <memory>
#include "bench/BenchClock.h"
#include "exporter/Pages.h"

namespace {

constexpr int kRounds = 200;  // each page made this many times; the mean is printed

exporter::ServedReading Reading(int i)
{
    exporter::ServedReading r;
    r.taken = true;
    r.readings.cpuTempC = 42 + i % 9;
    r.readings.sysTempC = 31 + i % 4;
    r.readings.cpuVolts = 1.296;
    r.readings.memVolts = 2.602;
    r.readings.chipsetVolts = 1.237f;
    r.readings.rail12Volts = 12.144 - 0.1056 * (i % 3);
    r.readings.cpuFan = {hwm::FanSpeed::Turning, 3100 + i % 200};
    r.readings.sysFan = {hwm::FanSpeed::Turning, 2000 + i % 150};
    return r;
}

double WorkingSetKiB()
{
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / 1024.0;
}

// The mean milliseconds to answer a GET of the path, and the body's size.
void Time(const char* path, const exporter::ServedReading& reading, const exporter::ExporterIdentity& identity,
    const exporter::ReadingHistory& history)
{
    exporter::RequestHead head;
    head.method = "GET";
    head.target = path;
    std::size_t bytes = 0;
    const double start = Seconds();
    for (int i = 0; i < kRounds; ++i)
        bytes = exporter::Answer(head, &reading, identity, &history).body.size();
    const double ms = (Seconds() - start) * 1000.0 / kRounds;
    std::printf(
        "| time to make GET %s with a full hour (mean of %d) | %.3f ms | %zu bytes |\n", path, kRounds, ms, bytes);
}

}  // namespace

int main()
{
    const double before = WorkingSetKiB();
    auto history = std::make_unique<exporter::ReadingHistory>();  // as the server makes it: whole, at its start
    const double made = WorkingSetKiB();
    for (std::size_t i = 0; i < exporter::kHistorySamples; ++i)
        history->Add(Reading(static_cast<int>(i)), i * exporter::kHistorySampleMs);
    exporter::MachineName machine;
    machine.nodename = "KASSE-3";
    const exporter::ExporterIdentity identity(false, "1.0.0.1", machine);
    std::printf("| figure | value | size |\n|---|---|---|\n");
    Time("/", Reading(1), identity, *history);
    Time("/history.json", Reading(1), identity, *history);
    Time("/metrics", Reading(1), identity, *history);
    const double full = WorkingSetKiB();
    std::printf("| the hour's ring (%zu readings, fixed, made whole at the start) | %zu KiB | |\n",
        exporter::kHistorySamples, sizeof(exporter::ReadingHistory) / 1024);
    std::printf("| working set: before the ring, made, full and the pages made | %.0f / %.0f / %.0f KiB | |\n", before,
        made, full);
    return 0;
}
