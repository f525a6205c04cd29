// Another holder of a named bus lock, on a thread of its own: it waits for the mutex (10 s
// unless told) and holds it until the object ends, or (abandoning) ends its thread still
// holding it, which leaves the mutex abandoned. Waited() tells what its wait gave.
#pragma once
#include <windows.h>
#include <string>

class BusLockHolder {
public:
    enum Mode { Hold, Abandon };

    BusLockHolder(const char* name, Mode mode, DWORD waitMs = 10000) : m_name(name), m_mode(mode), m_waitMs(waitMs)
    {
        m_held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_letGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        WaitForSingleObject(m_held, 10000);
        if (mode == Abandon)
            WaitForSingleObject(m_thread, 10000);
    }
    ~BusLockHolder()
    {
        SetEvent(m_letGo);
        WaitForSingleObject(m_thread, 10000);
        for (HANDLE h : {m_thread, m_held, m_letGo})
            CloseHandle(h);
    }
    BusLockHolder(const BusLockHolder&) = delete;
    BusLockHolder& operator=(const BusLockHolder&) = delete;

    // WAIT_OBJECT_0 (free), WAIT_ABANDONED (its last holder ended holding it) or
    // WAIT_TIMEOUT (held by another throughout the wait).
    DWORD Waited() const { return m_waited; }

private:
    static DWORD WINAPI Run(void* parameter)
    {
        auto* self = static_cast<BusLockHolder*>(parameter);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, self->m_name);
        self->m_waited = WaitForSingleObject(mutex, self->m_waitMs);
        SetEvent(self->m_held);
        if (self->m_mode == Hold) {
            WaitForSingleObject(self->m_letGo, INFINITE);
            ReleaseMutex(mutex);
        }
        CloseHandle(mutex);
        return 0;
    }

    const char* m_name;
    Mode m_mode;
    DWORD m_waitMs;
    DWORD m_waited = WAIT_FAILED;
    HANDLE m_held, m_letGo, m_thread;
};

// A bus lock's name of this test process's own, so that a test's locks are never the
// machine's (nor another test process's): what is "isa", "smbus", ...
inline std::string TestLockName(const char* what)
{
    return std::string("Local\\VantoroTestLock-") + what + "-" + std::to_string(GetCurrentProcessId());
}
