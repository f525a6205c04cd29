// Another holder of a named bus lock, on a thread of its own: it takes the mutex at once
// and holds it until the object ends, or (abandoning) ends its thread still holding it,
// which leaves the mutex abandoned.
#pragma once
#include <windows.h>

class BusLockHolder {
public:
    enum Mode { Hold, Abandon };

    BusLockHolder(const char* name, Mode mode) : m_name(name), m_mode(mode)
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

private:
    static DWORD WINAPI Run(void* parameter)
    {
        auto* self = static_cast<BusLockHolder*>(parameter);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, self->m_name);
        WaitForSingleObject(mutex, 10000);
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
    HANDLE m_held, m_letGo, m_thread;
};
