/*
 * Runs the reader on a worker thread that sleeps on two events, one for a request and one for the
 * stop. Begin sets the first, Loop stores the result under the lock and calls the done callback,
 * and TakeResult then collects it.
 */
#include "server/ReadingThread.h"
#include <process.h>

HANDLE ReadingThread::StartThread(unsigned(__stdcall* entry)(void*), void* argument)
{
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, entry, argument, 0, nullptr));
}

ReadingThread::ReadingThread(Reader reader, std::function<void()> done, const Starter& starter) :
    m_reader(std::move(reader)), m_done(std::move(done)), m_begin(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
    m_cancel(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    InitializeCriticalSection(&m_lock);
    if (m_begin != nullptr && m_cancel != nullptr)
        m_thread = starter(&ReadingThread::ThreadMain, this);
    if (m_thread == nullptr)
        m_startError = GetLastError();
}

ReadingThread::~ReadingThread()
{
    Stop();
    // The events are closed only after Stop has joined the thread, which waits on them.
    for (HANDLE h : {m_begin, m_cancel}) {
        if (h != nullptr)
            CloseHandle(h);
    }
    DeleteCriticalSection(&m_lock);
}

void ReadingThread::Begin() { SetEvent(m_begin); }

bool ReadingThread::TakeResult(BoardReading& reading)
{
    EnterCriticalSection(&m_lock);
    const bool had = m_hasResult;
    if (had)
        reading = m_result;
    // Clearing the flag hands each result out once; a second call returns false and leaves the
    // caller's reading alone.
    m_hasResult = false;
    LeaveCriticalSection(&m_lock);
    return had;
}

void ReadingThread::Stop()
{
    // Makes a second Stop harmless, such as the destructor's after an explicit one.
    if (m_thread == nullptr)
        return;
    SetEvent(m_cancel);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

unsigned __stdcall ReadingThread::ThreadMain(void* self)
{
    static_cast<ReadingThread*>(self)->Loop();
    return 0;
}

void ReadingThread::Loop()
{
    const HANDLE waits[] = {m_cancel, m_begin};  // a stop comes before a reading asked for with it
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        // Read outside the lock, so TakeResult never waits for the hardware.
        const BoardReading reading = m_reader(m_cancel);
        EnterCriticalSection(&m_lock);
        m_result = reading;
        m_hasResult = true;
        LeaveCriticalSection(&m_lock);
        m_done();
    }
}
