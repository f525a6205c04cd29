#include "sim/SimClock.h"
#include <windows.h>

RealClock::RealClock() : m_lastTick(GetTickCount()) { }

std::uint64_t RealClock::NowMs()
{
    // Tick differences stay right across the 49-day wrap of the 32-bit tick count.
    std::uint32_t tick = GetTickCount();
    m_elapsed += static_cast<std::uint32_t>(tick - m_lastTick);
    m_lastTick = tick;
    return m_elapsed;
}

void RealClock::Sleep(unsigned milliseconds) { ::Sleep(milliseconds); }
