// Time for the simulated board: a virtual clock in tests (waits advance it, nothing
// sleeps) and the real clock in the simulated-board program.
#pragma once
#include <cstdint>

class SimClock {
public:
    virtual ~SimClock() = default;
    virtual std::uint64_t NowMs() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
};

class VirtualClock : public SimClock {
public:
    std::uint64_t NowMs() override { return m_now; }
    void Sleep(unsigned milliseconds) override { m_now += milliseconds; }
    void Advance(std::uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::uint64_t m_now = 0;
};

class RealClock : public SimClock {
public:
    RealClock();
    std::uint64_t NowMs() override;
    void Sleep(unsigned milliseconds) override;

private:
    std::uint32_t m_lastTick;
    std::uint64_t m_elapsed = 0;
};
