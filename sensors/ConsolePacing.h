// The console's time and stop for the readings loop: the system's clock in UTC, the
// machine's tick clock, and the pause between readings that Ctrl+C, Ctrl+Break or the
// console's closing cut short (tool/ConsoleStop.h). One at a time, for the whole run.
#pragma once
#include <windows.h>
#include "platform/TickClock.h"
#include "sensors/SensorsRun.h"
#include "tool/ConsoleStop.h"

class ConsolePacing : public SensorsPacing {
public:
    SYSTEMTIME UtcNow() override;
    std::uint64_t NowMs() override { return m_clock.NowMs(); }
    bool Pause(unsigned milliseconds) override { return m_stop.Wait(milliseconds); }
    bool StopRequested() override { return m_stop.Requested(); }

private:
    ConsoleStop m_stop;
    TickClock m_clock;
};
