#include "sensors/ConsolePacing.h"

namespace {
std::atomic<ConsolePacing*> g_active {nullptr};
}

ConsolePacing::ConsolePacing() : m_wake(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_lastTick(GetTickCount())
{
    g_active = this;
    SetConsoleCtrlHandler(&ConsolePacing::OnConsoleControl, TRUE);
}

ConsolePacing::~ConsolePacing()
{
    SetConsoleCtrlHandler(&ConsolePacing::OnConsoleControl, FALSE);
    g_active = nullptr;
    CloseHandle(m_wake);
}

BOOL WINAPI ConsolePacing::OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (ConsolePacing* active = g_active.load())
        active->RequestStop();
    return TRUE;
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
