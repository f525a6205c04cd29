// The benchmarks' start: a thread timer, polled while the dialog's modal loop runs, that
// calls `start` once, as soon as `ready` says the dialog is far enough up to be driven.
#pragma once

#include <windows.h>

class StartupPoll {
public:
    StartupPoll(bool (*ready)(), void (*start)(), UINT periodMs);
    ~StartupPoll();
    StartupPoll(const StartupPoll&) = delete;
    StartupPoll& operator=(const StartupPoll&) = delete;

private:
    UINT_PTR m_timer;
};
