// Drives a modal dialog from inside its own message loop.
//
// The steps run one after another from a thread timer, which our modal loops (and the
// platform's menu loop) dispatch like any message; since timer messages come only when no
// posted message, input or paint is waiting, everything that one step posts has been
// handled before the next step runs. A step returns true when it is done; a step that
// returns false is polled again at the next tick (waiting for something to happen).
// Steps never nest: while one blocks in a nested loop (an About box, a tracked menu), the
// others wait, and a NestedWindowProbe deals with what that loop shows.
//
// A watchdog ends a run in which no step has finished for a long while: it closes menus
// and nested dialogs, then ends the dialog with kWatchdogResult, so a broken test fails
// instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "tests/support/ThreadWindows.h"

class ModalScript {
public:
    using Step = std::function<bool()>;
    static constexpr INT_PTR kWatchdogResult = 0x7A7A;

    // A step that acts once.
    static Step Do(std::function<void()> action);
    // A step that waits until the condition holds.
    static Step WaitFor(std::function<bool()> condition);

    ModalScript& Then(Step step);
    ModalScript& Then(std::function<void()> action) { return Then(Do(std::move(action))); }

    // Runs the dialog modally with the steps; returns what DoModal returned.
    INT_PTR Run(CDialog& dialog);

    bool timedOut = false;
    size_t stepsRun = 0;  // steps that finished

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD);

    std::vector<Step> m_steps;
    CDialog* m_dialog = nullptr;
    bool m_busy = false;
};

// Looks, from a timer of its own, for a window that a blocking call opens (a modal dialog,
// a tracked popup menu), hands it once to `inspect` and then closes it: a dialog with
// WM_CLOSE, a popup menu with EndMenu. With kLeaveOpen the inspector closes it itself.
class NestedWindowProbe {
public:
    using Finder = std::function<HWND()>;
    using Inspector = std::function<void(HWND)>;
    enum Closing { kClose, kLeaveOpen };

    NestedWindowProbe(Finder find, Inspector inspect, Closing closing = kClose);

    // Runs `open` with the probe armed. Returns the window seen while it ran, or nullptr.
    HWND Around(const std::function<void()>& open);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    Finder m_find;
    Inspector m_inspect;
    Closing m_closing;
    HWND m_seen = nullptr;
};
