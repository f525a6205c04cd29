// A millisecond clock that moves only when it is told to: waits advance it, nothing
// sleeps. The tests' and the benchmarks' time for the simulated board and the exporter's
// server; it may be read from another thread (the server's) while the test moves it.
#pragma once
#include <atomic>
#include <cstdint>
#include "platform/TickClock.h"

class VirtualClock : public MillisecondClock {
public:
    explicit VirtualClock(std::uint64_t startMs = 0) : m_now(startMs) { }
    std::uint64_t NowMs() override { return m_now.load(); }
    void Sleep(unsigned milliseconds) override { m_now += milliseconds; }
    void Advance(std::uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<std::uint64_t> m_now;
};
