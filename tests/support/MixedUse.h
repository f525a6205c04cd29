// A long, mixed use of the running main dialog, as a user's day would bring it: refresh
// cycles, with voltage commands, tray events, paints, About box openings and
// minimise/restore interleaved at random from a fixed seed. Used by the short leak test
// and by the day-long soak benchmark.
//
// Call Run from inside the dialog's modal loop. The uses that open a nested loop (the
// About box, the tray menu) are closed from a timer of its own as soon as they show, so
// Run never waits for a person.
#pragma once

#include <windows.h>

#include <functional>
#include <random>

struct MixedUseTally {
    unsigned long refreshes = 0;
    unsigned long commands = 0;
    unsigned long trayEvents = 0;
    unsigned long paints = 0;
    unsigned long aboutBoxes = 0;
    unsigned long minimiseRestores = 0;
};

// While it lives, closes from a timer every nested loop that a message sent to the dialog
// opens: a tracked menu, a dialog it owns, a menu bar waiting for keys, a move waiting
// for the mouse. Only nested loops dispatch its timer while a message is being sent.
class NestedLoopCloser {
public:
    explicit NestedLoopCloser(HWND dialog);
    ~NestedLoopCloser();
    NestedLoopCloser(const NestedLoopCloser&) = delete;
    NestedLoopCloser& operator=(const NestedLoopCloser&) = delete;

private:
    static void CALLBACK CloseNested(HWND, UINT, UINT_PTR, DWORD);
    HWND m_previous;
    UINT_PTR m_timer;
};

class MixedUse {
public:
    MixedUse(HWND dialog, unsigned seed);

    // Runs `refreshes` refresh cycles with the other uses between them; `afterEach`, when
    // given, is called after every refresh with the number done so far.
    void Run(unsigned long refreshes, const std::function<void(unsigned long)>& afterEach = nullptr);

    MixedUseTally tally;

private:
    void OneOtherUse();

    HWND m_dialog;
    std::mt19937 m_random;
};
