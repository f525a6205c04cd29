// A day of the program in a few minutes: 172,800 refresh cycles (24 hours at two a
// second) of the real main dialog on the simulated board and the virtual clock, with
// voltage commands, tray events, paints, About boxes and trips through the notification
// area interleaved at random from a fixed seed. Prints what the program holds of the
// platform's objects and of memory after the first hour and at the end; asserts nothing.
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "bench/BenchClock.h"
#include "framework/Framework.h"
#include "hw/PortIo.h"
#include "sim/SimBoard.h"
#include "tests/support/MixedUse.h"
#include "tests/support/ObjectCounter.h"
#include "tests/support/StartupPoll.h"
#include "tests/support/VirtualClock.h"
#include "ui/VantoroDlg.h"

namespace {

constexpr unsigned kSeed = 20261215;
constexpr unsigned long kRefreshesPerHour = 7200;  // one every 500 ms

class BenchApp : public CWinApp {
} theApp;

struct Memory {
    double privateMiB = 0;   // what the platform reports as the process's private bytes
    double residentKiB = 0;  // the host's resident size of the process, where it can be read
};

// The host's own figure, read through the drive that maps the host's file system; zero
// where there is none.
double HostStatusKiB(const char* field)
{
    FILE* status = std::fopen("Z:\\proc\\self\\status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    double kib = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0)
            kib = std::atof(line + length + 1);
    }
    std::fclose(status);
    return kib;
}

Memory MemoryNow()
{
    PROCESS_MEMORY_COUNTERS_EX counters {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    Memory m;
    m.privateMiB = (counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage) / 1048576.0;
    m.residentKiB = HostStatusKiB("VmRSS");
    return m;
}

struct Checkpoint {
    unsigned long refreshes = 0;
    ObjectCounts objects;
    Memory memory;
    double seconds = 0;
};

CVantoroDlg* g_dlg = nullptr;
ObjectCounter* g_counter = nullptr;
unsigned long g_hours = 24;
Checkpoint g_afterFirstHour, g_atEnd;
MixedUseTally g_tally;

Checkpoint Take(unsigned long refreshes, double started)
{
    Checkpoint c;
    c.refreshes = refreshes;
    c.objects = g_counter->Now();
    c.memory = MemoryNow();
    c.seconds = Seconds() - started;
    return c;
}

void CALLBACK Day(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hwnd, id);
    KillTimer(hwnd, 1);  // the refreshes come from the mix, one per half second of the day
    MixedUse use(hwnd, kSeed);
    const double started = Seconds();
    use.Run(g_hours * kRefreshesPerHour, [&](unsigned long done) {
        if (done == kRefreshesPerHour)
            g_afterFirstHour = Take(done, started);
    });
    g_atEnd = Take(use.tally.refreshes, started);
    g_tally = use.tally;
    g_dlg->EndDialog(IDOK);
}

void Row(const char* what, const std::string& first, const std::string& end)
{
    std::printf("| %s | %s | %s |\n", what, first.c_str(), end.c_str());
}

std::string Number(double value, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int main()
{
    if (const char* hours = std::getenv("SOAK_HOURS"))
        g_hours = std::strtoul(hours, nullptr, 10);
    if (g_hours < 2)
        g_hours = 2;
    VirtualClock clock;
    SimBoard board(clock);
    InstallPortBus(&board);
    ObjectCounter counter;
    g_counter = &counter;

    CVantoroDlg dlg;
    g_dlg = &dlg;
    theApp.m_pMainWnd = &dlg;
    {
        // The day starts once the window is shown.
        StartupPoll startup([] { return g_dlg->m_hWnd != nullptr && IsWindowVisible(g_dlg->m_hWnd) != FALSE; },
            [] { SetTimer(g_dlg->m_hWnd, 0x50AC, 10, Day); }, 20);
        dlg.DoModal();
    }
    InstallPortBus(nullptr);

    std::printf("| soak, %lu h on the virtual clock (seed %u) | after the first hour | at the end |\n", g_hours, kSeed);
    std::printf("|---|---|---|\n");
    Row("refresh cycles", Number(g_afterFirstHour.refreshes, "%.0f"), Number(g_atEnd.refreshes, "%.0f"));
    Row("wall time", Number(g_afterFirstHour.seconds, "%.1f s"), Number(g_atEnd.seconds, "%.1f s"));
    Row("GDI objects held (regions, brushes)", Number(g_afterFirstHour.objects.gdiObjects, "%.0f"),
        Number(g_atEnd.objects.gdiObjects, "%.0f"));
    Row("paint contexts open", Number(g_afterFirstHour.objects.paintContexts, "%.0f"),
        Number(g_atEnd.objects.paintContexts, "%.0f"));
    Row("menus loaded and not destroyed", Number(g_afterFirstHour.objects.menus, "%.0f"),
        Number(g_atEnd.objects.menus, "%.0f"));
    Row("windows of the program", Number(g_afterFirstHour.objects.windows, "%.0f"),
        Number(g_atEnd.objects.windows, "%.0f"));
    Row("private bytes (as the platform reports them)", Number(g_afterFirstHour.memory.privateMiB, "%.1f MiB"),
        Number(g_atEnd.memory.privateMiB, "%.1f MiB"));
    Row("resident size (host process)", Number(g_afterFirstHour.memory.residentKiB / 1024.0, "%.1f MiB"),
        Number(g_atEnd.memory.residentKiB / 1024.0, "%.1f MiB"));
    std::printf("| mix over the whole run | commands %lu, tray events %lu, paints %lu, About boxes %lu, "
                "minimise/restore %lu | |\n",
        g_tally.commands, g_tally.trayEvents, g_tally.paints, g_tally.aboutBoxes, g_tally.minimiseRestores);
    return 0;
}
