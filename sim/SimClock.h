// Time for the simulated board: any millisecond clock. Tests give it the virtual clock
// below (waits advance it, nothing sleeps); the simulated-board program and the console
// tool give it the machine's (platform/TickClock.h).
#pragma once
#include "platform/TickClock.h"

class VirtualClock : public MillisecondClock {
public:
    std::uint64_t NowMs() override { return m_now; }
    void Sleep(unsigned milliseconds) override { m_now += milliseconds; }
    void Advance(std::uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::uint64_t m_now = 0;
};
