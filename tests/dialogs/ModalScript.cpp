// The step runner, its watchdog, and the probe for nested loops.
#include "tests/dialogs/ModalScript.h"

#include <gtest/gtest.h>
#include <cstdlib>

namespace {

constexpr UINT kTickMs = 20;
constexpr UINT kWatchdogMs = 15000;      // without a step finishing: far beyond any step's needs
constexpr UINT kWatchdogAgainMs = 1000;  // then once more for each nested level
// Where 32-bit code runs through an emulator (the smoke run, tests/CMakeLists.txt), a step
// takes many times as long: the watchdog waits that many times as long.
constexpr char kWatchdogScaleVariable[] = "VANTORO_WATCHDOG_SCALE";
constexpr UINT kProbeMs = 20;

// The watchdog's wait without progress, in the environment's scale (1 when unset).
UINT WatchdogMs()
{
    char text[16] = {};
    const DWORD length = ::GetEnvironmentVariableA(kWatchdogScaleVariable, text, sizeof text);
    const int scale = length > 0 && length < sizeof text ? atoi(text) : 1;
    return kWatchdogMs * static_cast<UINT>(scale >= 1 && scale <= 100 ? scale : 1);
}

ModalScript* g_script = nullptr;
NestedWindowProbe* g_probe = nullptr;
UINT_PTR g_watchdogTimer = 0;

}  // namespace

ModalScript::Step ModalScript::Do(std::function<void()> action)
{
    return [action]() {
        action();
        return true;
    };
}

ModalScript::Step ModalScript::WaitFor(std::function<bool()> condition) { return condition; }

ModalScript& ModalScript::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

INT_PTR ModalScript::Run(CDialog& dialog)
{
    m_dialog = &dialog;
    g_script = this;
    const UINT_PTR tick = ::SetTimer(nullptr, 0, kTickMs, Tick);
    g_watchdogTimer = ::SetTimer(nullptr, 0, WatchdogMs(), Watchdog);
    const INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, tick);
    ::KillTimer(nullptr, g_watchdogTimer);
    g_script = nullptr;
    m_dialog = nullptr;
    EXPECT_FALSE(timedOut) << "the watchdog ended the dialog after " << stepsRun << " of " << m_steps.size()
                           << " steps";
    EXPECT_EQ(m_steps.size(), stepsRun) << "the dialog ended before every step had run";
    return result;
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* script = g_script;
    if (!script || script->m_busy || script->stepsRun >= script->m_steps.size())
        return;
    script->m_busy = true;
    const bool done = script->m_steps[script->stepsRun]();
    script->m_busy = false;
    if (!done)
        return;
    ++script->stepsRun;
    if (!script->timedOut)
        ::SetTimer(nullptr, g_watchdogTimer, WatchdogMs(), Watchdog);  // progress
}

void CALLBACK ModalScript::Watchdog(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* script = g_script;
    if (!script || !script->m_dialog)
        return;
    script->timedOut = true;
    ::SetTimer(nullptr, g_watchdogTimer, kWatchdogAgainMs, Watchdog);
    // Innermost first: an open menu, then a dialog over the main one, then the main one.
    if (FindMenuWindow()) {
        ::EndMenu();
        return;
    }
    if (HWND nested = FindDialogOwnedBy(script->m_dialog->m_hWnd)) {
        ::PostMessageA(nested, WM_CLOSE, 0, 0);
        return;
    }
    script->m_dialog->EndDialog(static_cast<int>(kWatchdogResult));
}

NestedWindowProbe::NestedWindowProbe(Finder find, Inspector inspect, Closing closing) :
    m_find(std::move(find)), m_inspect(std::move(inspect)), m_closing(closing)
{
}

HWND NestedWindowProbe::Around(const std::function<void()>& open)
{
    NestedWindowProbe* outer = g_probe;
    g_probe = this;
    m_seen = nullptr;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kProbeMs, Tick);
    open();
    ::KillTimer(nullptr, timer);
    g_probe = outer;
    return m_seen;
}

void CALLBACK NestedWindowProbe::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    NestedWindowProbe* probe = g_probe;
    if (!probe || probe->m_seen)
        return;
    HWND found = probe->m_find();
    if (!found)
        return;
    probe->m_seen = found;
    if (probe->m_inspect)
        probe->m_inspect(found);
    if (probe->m_closing == kLeaveOpen)
        return;
    if (ClassOf(found) == "#32768") {
        ::EndMenu();
    } else {
        ::PostMessageA(found, WM_CLOSE, 0, 0);
    }
}
