// Figures of the main dialog on the simulated board (real clock): start-up time to the
// window shown and to the first refresh, time per paint, paints and CPU time while the
// window sits idle and visible, peak memory. Prints a table; asserts nothing.
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include "framework/Framework.h"
#include "bench/BenchClock.h"
#include "hw/PortIo.h"
#include "platform/TickClock.h"
#include "sim/SimBoard.h"
#include "tests/support/StartupPoll.h"
#include "ui/VantoroDlg.h"

namespace {

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

class BenchApp : public CWinApp {
} theApp;

// The real dialog with time stamps on its paints and refresh ticks.
class TimedDlg : public CVantoroDlg {
public:
    double firstPaint = 0, firstRefresh = 0;
    int paints = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = CVantoroDlg::WindowProc(message, wParam, lParam);
        if (message == WM_PAINT) {
            ++paints;
            if (firstPaint == 0)
                firstPaint = Seconds();
        } else if (message == WM_TIMER && lParam == 0 && firstRefresh == 0) {
            firstRefresh = Seconds();
        }
        return result;
    }
};

TimedDlg* g_dlg = nullptr;
double g_idleSeconds = 10.0;
double g_paintMs = 0, g_idlePaintsPerMinute = 0, g_idleCpuPerMinute = 0;

// Runs inside the dialog's loop (a callback timer never reaches the dialog's OnTimer).
void CALLBACK Script(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hwnd, id);
    const int paints = 100;
    double start = Seconds();
    for (int i = 0; i < paints; ++i)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    g_paintMs = (Seconds() - start) / paints * 1000.0;

    // Idle: pump messages for a while with nothing asked of the window.
    int paintsBefore = g_dlg->paints;
    double cpuBefore = ProcessCpuSeconds();
    start = Seconds();
    MSG msg;
    while (Seconds() - start < g_idleSeconds) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    double minutes = (Seconds() - start) / 60.0;
    g_idlePaintsPerMinute = (g_dlg->paints - paintsBefore) / minutes;
    g_idleCpuPerMinute = (ProcessCpuSeconds() - cpuBefore) / minutes;
    g_dlg->EndDialog(IDOK);
}

}  // namespace

int main()
{
    if (const char* s = std::getenv("BENCH_IDLE_SECONDS"))
        g_idleSeconds = std::atof(s);
    TickClock clock;
    SimBoard board(clock);
    InstallPortBus(&board);

    TimedDlg dlg;
    g_dlg = &dlg;
    theApp.m_pMainWnd = &dlg;
    const double start = Seconds();
    // The script starts once the first refresh has come.
    {
        StartupPoll startup([] { return g_dlg->firstRefresh != 0 && g_dlg->m_hWnd != nullptr; },
            [] { SetTimer(g_dlg->m_hWnd, 0xBE, 100, Script); }, 50);
        dlg.DoModal();
    }

    PROCESS_MEMORY_COUNTERS memory {};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("| start-up to the window shown (in process) | %8.1f ms |\n", (dlg.firstPaint - start) * 1000.0);
    std::printf("| start-up to the first refresh (in process) | %8.1f ms |\n", (dlg.firstRefresh - start) * 1000.0);
    std::printf("| time per paint (27,846 pixel positions) | %8.2f ms |\n", g_paintMs);
    std::printf(
        "| paints per minute, idle and visible (over %.0f s) | %8.1f |\n", g_idleSeconds, g_idlePaintsPerMinute);
    std::printf("| CPU time per minute, idle and visible | %8.3f s |\n", g_idleCpuPerMinute);
    std::printf("| peak working set | %8.1f MiB |\n", memory.PeakWorkingSetSize / 1048576.0);
    std::printf("| peak private bytes | %8.1f MiB |\n", memory.PeakPagefileUsage / 1048576.0);
    InstallPortBus(nullptr);
    return 0;
}
