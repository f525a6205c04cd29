#include "tool/ConsoleStop.h"

namespace {
std::atomic<ConsoleStop*> g_active {nullptr};

// Signalled while no run is under way. A closing console's handler waits on it. Made by
// the first ConsoleStop before it installs the handler, and never closed: that handler
// may still be waiting while the process ends.
HANDLE RunOver()
{
    static const HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    return event;
}
}  // namespace

ConsoleStop::ConsoleStop(std::function<void()> onStop) :
    m_wake(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_onStop(std::move(onStop))
{
    ResetEvent(RunOver());
    g_active = this;
    SetConsoleCtrlHandler(&ConsoleStop::OnConsoleControl, TRUE);
}

ConsoleStop::~ConsoleStop()
{
    // The system holds its handler lock for the whole of a handler's call, and removing
    // a handler takes that lock. A closing console's handler waits for the run to be over,
    // so the run is declared over first: the handler returns, the lock is let go, and only
    // then is the handler removed. The removal also waits out any handler call still
    // using this object, so the wake event is closed after it.
    g_active = nullptr;
    SetEvent(RunOver());
    SetConsoleCtrlHandler(&ConsoleStop::OnConsoleControl, FALSE);
    CloseHandle(m_wake);
}

BOOL WINAPI ConsoleStop::OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (ConsoleStop* active = g_active.load())
            active->Request();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (ConsoleStop* active = g_active.load()) {
            active->Request();
            // No time limit of our own: the system gives the handler a few seconds and
            // then ends the process anyway.
            WaitForSingleObject(RunOver(), INFINITE);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void ConsoleStop::Request()
{
    m_stop = true;
    SetEvent(m_wake);
    if (m_onStop)
        m_onStop();
}

bool ConsoleStop::Wait(unsigned milliseconds) { return WaitForSingleObject(m_wake, milliseconds) == WAIT_OBJECT_0; }
