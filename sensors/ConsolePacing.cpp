#include "sensors/ConsolePacing.h"

namespace {
std::atomic<ConsolePacing*> g_active {nullptr};

// Signalled while no run is under way. A closing console's handler waits on it. Made by
// the first ConsolePacing before it installs the handler (the release build's local
// statics are not guarded), and never closed: that handler may still be waiting while
// the process ends.
HANDLE RunOver()
{
    static const HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    return event;
}
}  // namespace

ConsolePacing::ConsolePacing() : m_wake(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_lastTick(GetTickCount())
{
    ResetEvent(RunOver());
    g_active = this;
    SetConsoleCtrlHandler(&ConsolePacing::OnConsoleControl, TRUE);
}

ConsolePacing::~ConsolePacing()
{
    SetConsoleCtrlHandler(&ConsolePacing::OnConsoleControl, FALSE);
    g_active = nullptr;
    SetEvent(RunOver());
    CloseHandle(m_wake);
}

BOOL WINAPI ConsolePacing::OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (ConsolePacing* active = g_active.load())
            active->RequestStop();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (ConsolePacing* active = g_active.load()) {
            active->RequestStop();
            // No time limit of our own: the system gives the handler a few seconds and
            // then ends the process anyway.
            WaitForSingleObject(RunOver(), INFINITE);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void ConsolePacing::RequestStop()
{
    m_stop = true;
    SetEvent(m_wake);
}

SYSTEMTIME ConsolePacing::UtcNow()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}

std::uint64_t ConsolePacing::NowMs()
{
    // Tick differences stay right across the 49-day wrap of the 32-bit tick count.
    const DWORD tick = GetTickCount();
    m_elapsed += static_cast<DWORD>(tick - m_lastTick);
    m_lastTick = tick;
    return m_elapsed;
}

bool ConsolePacing::Pause(unsigned milliseconds) { return WaitForSingleObject(m_wake, milliseconds) == WAIT_OBJECT_0; }
