#include "tests/support/MixedUse.h"

#include "res/resource.h"
#include "tests/support/ThreadWindows.h"
#include "ui/VantoroDlg.h"

namespace {

constexpr UINT kRefreshTimerId = 1;     // the dialog's own refresh timer
constexpr UINT kCloserMs = 10;          // how soon a nested window is closed
constexpr unsigned kOtherUseOneIn = 8;  // on average one other use per this many refreshes

// Every voltage command of the menus.
const UINT kVoltageCommands[] = {
    ID_CPU_DEFAULT,
    ID_CPU_1340,
    ID_CPU_1365,
    ID_CPU_1390,
    ID_CPU_1415,
    ID_CPU_1440,
    ID_CPU_1465,
    ID_CPU_1490,
    ID_CPU_1515,
    ID_CPU_1540,
    ID_MEM_DEFAULT,
    ID_MEM_PLUS_003,
    ID_MEM_PLUS_006,
    ID_MEM_PLUS_009,
    ID_CHIPSET_DEFAULT,
    ID_CHIPSET_PLUS_003,
    ID_CHIPSET_PLUS_006,
    ID_CHIPSET_PLUS_009,
};

// Mouse events the notification-area icon reports.
const UINT kTrayMouseEvents[]
    = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN};

HWND g_closing = nullptr;  // the dialog whose nested windows the closer looks after

}  // namespace

MixedUse::MixedUse(HWND dialog, unsigned seed) : m_dialog(dialog), m_random(seed) { }

void CALLBACK NestedLoopCloser::CloseNested(HWND, UINT, UINT_PTR, DWORD)
{
    if (FindMenuWindow()) {
        ::EndMenu();
    } else if (HWND owned = FindDialogOwnedBy(g_closing)) {
        ::PostMessageA(owned, WM_CLOSE, 0, 0);
    } else {
        // A loop that shows no window of its own: a menu bar waiting for keys, or a move
        // waiting for the mouse. The button's release ends a move; left over, it is harmless.
        ::EndMenu();
        ::ReleaseCapture();
        ::PostMessageA(g_closing, WM_LBUTTONUP, 0, 0);
    }
}

NestedLoopCloser::NestedLoopCloser(HWND dialog) : m_previous(g_closing)
{
    g_closing = dialog;
    m_timer = ::SetTimer(nullptr, 0, kCloserMs, CloseNested);
}

NestedLoopCloser::~NestedLoopCloser()
{
    ::KillTimer(nullptr, m_timer);
    g_closing = m_previous;
}

void MixedUse::Run(unsigned long refreshes, const std::function<void(unsigned long)>& afterEach)
{
    NestedLoopCloser closer(m_dialog);
    for (unsigned long i = 0; i < refreshes; ++i) {
        ::SendMessageA(m_dialog, WM_TIMER, kRefreshTimerId, 0);
        ++tally.refreshes;
        if (m_random() % kOtherUseOneIn == 0)
            OneOtherUse();
        if (afterEach)
            afterEach(tally.refreshes);
    }
}

void MixedUse::OneOtherUse()
{
    // Weights: commands and tray events are common, paints less so, the About box and a
    // trip through the notification area rare.
    const unsigned pick = m_random() % 100;
    if (pick < 40) {
        const UINT id = kVoltageCommands[m_random() % (sizeof kVoltageCommands / sizeof kVoltageCommands[0])];
        ::SendMessageA(m_dialog, WM_COMMAND, id, 0);
        ++tally.commands;
    } else if (pick < 75) {
        const UINT event = kTrayMouseEvents[m_random() % (sizeof kTrayMouseEvents / sizeof kTrayMouseEvents[0])];
        ::SendMessageA(m_dialog, WM_TRAY_NOTIFY, IDR_MAINFRAME, event);
        ++tally.trayEvents;
    } else if (pick < 95) {
        ::RedrawWindow(m_dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ++tally.paints;
    } else if (pick < 98) {
        ::SendMessageA(m_dialog, WM_SYSCOMMAND, 16, 0);  // the system menu's About entry
        ++tally.aboutBoxes;
    } else {
        ::SendMessageA(m_dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ::SendMessageA(m_dialog, WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_LBUTTONDBLCLK);
        ++tally.minimiseRestores;
    }
}
