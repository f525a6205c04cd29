// Ctrl+C and Ctrl+Break stop a run of the tool: the system calls the handler on a thread
// of its own; the handler raises the stop and wakes whoever waits for it, and the run ends
// after the reading under way. Closing the console, logging off and shutting down stop the
// run the same way. One ConsoleStop at a time, for the whole run; it installs the handler
// for its lifetime.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>

class ConsoleStop {
public:
    // onStop, when given, is called on the handler's thread with each stop request, for a
    // run that waits elsewhere than in Wait (the exporter's select).
    explicit ConsoleStop(std::function<void()> onStop = {});
    ~ConsoleStop();
    ConsoleStop(const ConsoleStop&) = delete;
    ConsoleStop& operator=(const ConsoleStop&) = delete;

    bool Requested() const { return m_stop.load(); }
    // Waits the milliseconds, or less once the stop is requested; true when the stop ended it.
    bool Wait(unsigned milliseconds);

    // The console control handler. Ctrl+C and Ctrl+Break request the stop and are handled
    // (TRUE). Closing the console, logging off and shutting down request it too; the
    // system ends the process once the handler returns, so it returns (FALSE: default
    // handling) only when the run is over, the reading under way finished and the bank
    // select restored. Other events go on to the default handling at once.
    static BOOL WINAPI OnConsoleControl(DWORD event);

private:
    void Request();

    std::atomic<bool> m_stop {false};
    HANDLE m_wake;  // set with the stop: ends a wait at once
    std::function<void()> m_onStop;
};
