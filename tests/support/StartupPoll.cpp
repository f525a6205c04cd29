/*
 * A thread timer's callback gets no user data, so the two functions are kept in file-wide
 * pointers, which allows one StartupPoll at a time.
 */
#include "tests/support/StartupPoll.h"

namespace {

bool (*g_ready)() = nullptr;
void (*g_start)() = nullptr;

void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_ready == nullptr || !g_ready())
        return;
    ::KillTimer(nullptr, id);
    // Cleared before the start runs: g_start may pump messages, and a timer message already under
    // way must not start it twice.
    g_ready = nullptr;
    g_start();
}

}  // namespace

StartupPoll::StartupPoll(bool (*ready)(), void (*start)(), UINT periodMs)
{
    g_ready = ready;
    g_start = start;
    m_timer = ::SetTimer(nullptr, 0, periodMs, Poll);
}

StartupPoll::~StartupPoll()
{
    ::KillTimer(nullptr, m_timer);
    g_ready = nullptr;
}
