// Replaces a function that this executable imports from a system library, through the
// executable's import address table, for the lifetime of the patch. Every call that the
// program's own code makes to the function (the framework's and the product's included)
// then reaches the replacement; the system library itself is not touched.
#pragma once

#include <windows.h>

#include <vector>

class ImportPatch {
public:
    // dll: the library as the import table names it (compared without case).
    ImportPatch(const char* dll, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // The function as imported before the patch; nullptr when it was not found.
    void* Original() const { return m_original; }

private:
    std::vector<void**> m_slots;
    void* m_original = nullptr;
};

// Every SetTimer call of this thread's code while the recorder lives (window timers and
// thread timers alike), passed on to the system unchanged.
struct TimerCall {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
};

class TimerRecorder {
public:
    TimerRecorder();
    ~TimerRecorder();
    std::vector<TimerCall> calls;
    bool Active() const { return m_patch.Original() != nullptr; }
    // The calls for one window.
    std::vector<TimerCall> For(HWND hwnd) const;

private:
    static UINT_PTR WINAPI Record(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    ImportPatch m_patch;
};
