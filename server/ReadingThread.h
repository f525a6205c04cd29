// Takes the board's readings on a thread of its own, so that waiting for a bus that
// another program holds (up to the tool's lock wait) never holds up the connections. The
// server's loop asks for a reading and is woken when it is done; one reading at a time.
// Stopping cancels the lock waits and waits for the reading under way, which always ends
// with the sensor chip's bank select as it was found.
#pragma once
#include <windows.h>
#include <functional>
#include "tool/ReadBoard.h"

class ReadingThread {
public:
    // reader: one reading; cancel is signalled when the run stops, and ends its waits.
    using Reader = std::function<BoardReading(HANDLE cancel)>;
    // Starts a thread at entry(argument), as _beginthreadex does: its handle, or null with
    // the reason in GetLastError. Tests put one in that fails.
    using Starter = std::function<HANDLE(unsigned(__stdcall* entry)(void*), void* argument)>;
    static HANDLE StartThread(unsigned(__stdcall* entry)(void*), void* argument);

    // done: called on the reading thread when a reading is ready to be taken.
    ReadingThread(Reader reader, std::function<void()> done, const Starter& starter = StartThread);
    ~ReadingThread();
    ReadingThread(const ReadingThread&) = delete;
    ReadingThread& operator=(const ReadingThread&) = delete;

    // Whether the thread runs; when it could not be started, the Windows error why.
    bool Started() const { return m_thread != nullptr; }
    DWORD StartError() const { return m_startError; }
    // Begins a reading (the loop does not ask while one is under way).
    void Begin();
    // The reading done since the last call, once.
    bool TakeResult(BoardReading& reading);
    // Cancels the waits, lets the reading under way finish, ends the thread.
    void Stop();

private:
    static unsigned __stdcall ThreadMain(void* self);
    void Loop();

    Reader m_reader;
    std::function<void()> m_done;
    HANDLE m_begin;   // auto-reset: a reading is asked for
    HANDLE m_cancel;  // manual-reset: the run is over
    HANDLE m_thread = nullptr;
    DWORD m_startError = 0;
    CRITICAL_SECTION m_lock;  // guards the two below
    BoardReading m_result;
    bool m_hasResult = false;
};
