// Ctrl+C and Ctrl+Break for the sensors tool: the system calls the handler on a thread of
// its own; the handler raises a flag and wakes the pause between readings, and the
// reading loop ends after the reading under way. Closing the console, logging off and
// shutting down stop the run the same way. The loop's clock is the machine's tick clock.
// One ConsolePacing at a time, for the whole run; it installs the handler for its lifetime.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>
#include "platform/TickClock.h"
#include "sensors/SensorsRun.h"

class ConsolePacing : public SensorsPacing {
public:
    // onStop, when given, is called on the handler's thread with each stop request, for a
    // run that waits elsewhere than in Pause (the exporter's select).
    explicit ConsolePacing(std::function<void()> onStop = {});
    ~ConsolePacing() override;
    ConsolePacing(const ConsolePacing&) = delete;
    ConsolePacing& operator=(const ConsolePacing&) = delete;

    SYSTEMTIME UtcNow() override;
    std::uint64_t NowMs() override { return m_clock.NowMs(); }
    bool Pause(unsigned milliseconds) override;
    bool StopRequested() override { return m_stop.load(); }

    // The console control handler. Ctrl+C and Ctrl+Break request the stop and are handled
    // (TRUE). Closing the console, logging off and shutting down request it too; the
    // system ends the process once the handler returns, so it returns (FALSE: default
    // handling) only when the run is over, the reading under way finished and the bank
    // select restored. Other events go on to the default handling at once.
    static BOOL WINAPI OnConsoleControl(DWORD event);

private:
    void RequestStop();

    std::atomic<bool> m_stop {false};
    HANDLE m_wake;  // set with the stop: ends a pause at once
    std::function<void()> m_onStop;
    TickClock m_clock;
};
