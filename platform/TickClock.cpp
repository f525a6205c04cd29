/*
 * Feeds GetTickCount into an UnwrappedTicks started at construction, so NowMs counts from there.
 */
#include "platform/TickClock.h"
#include <windows.h>

TickClock::TickClock() : m_ticks(GetTickCount()) { }

std::uint64_t TickClock::NowMs() { return m_ticks.Advance(GetTickCount()); }

void TickClock::Sleep(unsigned milliseconds) { ::Sleep(milliseconds); }
