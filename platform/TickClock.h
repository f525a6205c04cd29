// Time in milliseconds: a steady count and a wait. The machine's clock is the 32-bit tick
// count, which wraps to 0 after 49.7 days; the count here goes on past the wrap.
#pragma once
#include <cstdint>

class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    // Milliseconds since some fixed start; never goes back.
    virtual std::uint64_t NowMs() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
};

// Milliseconds since the first tick, from a 32-bit tick count that may wrap: each new
// tick adds its difference from the last, taken modulo 2^32. Right as long as ticks are
// looked at more often than once per wrap.
class UnwrappedTicks {
public:
    explicit UnwrappedTicks(std::uint32_t firstTick) : m_lastTick(firstTick) { }
    std::uint64_t Advance(std::uint32_t tick)
    {
        m_elapsed += static_cast<std::uint32_t>(tick - m_lastTick);
        m_lastTick = tick;
        return m_elapsed;
    }

private:
    std::uint32_t m_lastTick;
    std::uint64_t m_elapsed = 0;
};

// The machine's clock: milliseconds since the clock was made, and a real sleep.
class TickClock : public MillisecondClock {
public:
    TickClock();
    std::uint64_t NowMs() override;
    void Sleep(unsigned milliseconds) override;

private:
    UnwrappedTicks m_ticks;
};
