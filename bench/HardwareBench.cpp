// Figures of the hardware core: port accesses and time per refresh cycle on the
// recording bus and on the simulated board, and the blocking time of each voltage
// operation on the real clock. Prints a table; asserts nothing.
#include <windows.h>
#include <cstdio>
#include <functional>
#include "bench/BenchClock.h"
#include "hw/PortIo.h"
#include "platform/TickClock.h"
#include "sim/SimBoard.h"
#include "tests/support/RecordingBus.h"
#include "tests/support/VirtualClock.h"
#include "tool/ReadBoard.h"
#include "ui/VantoroDlg.h"

namespace {

void CycleFigures(const char* busName, PortBus& backing)
{
    RecordingBus recorder(&backing);
    InstallPortBus(&recorder);
    InitializeWinIo();
    CVantoroDlg dlg;
    dlg.InitSmbBase();
    dlg.m_fChipsetVolt = 1.237f;
    recorder.Clear();
    dlg.RefreshReadings();
    const size_t accesses = recorder.Events().size();

    InstallPortBus(&backing);  // time the cycle without the recorder's bookkeeping
    InitializeWinIo();
    const int cycles = 20000;
    const double start = Seconds();
    for (int i = 0; i < cycles; ++i)
        dlg.RefreshReadings();
    const double perCycleUs = (Seconds() - start) / cycles * 1e6;
    std::printf("| refresh cycle, %-22s | %6zu port accesses | %9.2f us per cycle |\n", busName, accesses, perCycleUs);
    InstallPortBus(nullptr);
}

// One reading of the console sensors tool: the chipset read and one refresh cycle.
void ToolReadingFigures(const char* busName, PortBus& backing)
{
    RecordingBus recorder(&backing);
    PortAccess recorded(&recorder);
    recorded.Grant();
    ReadBoard(recorded);
    const size_t events = recorder.Events().size();

    PortAccess ports(&backing);
    ports.Grant();
    const int readings = 20000;
    const double start = Seconds();
    for (int i = 0; i < readings; ++i)
        ReadBoard(ports);
    const double perReadingUs = (Seconds() - start) / readings * 1e6;
    std::printf("| sensors tool reading, %-15s | %6zu events (waits incl.) | %9.2f us per reading |\n", busName, events,
        perReadingUs);
}

// A bus that answers nothing (open bus) and never waits: the recording double alone.
class OpenBus : public PortBus {
public:
    bool Grant() override { return true; }
    std::uint8_t In(std::uint16_t) override { return 0xFF; }
    void Out(std::uint16_t, std::uint8_t) override { }
    void Wait(unsigned) override { }
};

}  // namespace

int main()
{
    std::printf("| figure | value | value |\n|---|---|---|\n");
    OpenBus open;
    CycleFigures("recording bus", open);
    VirtualClock virtualClock;
    SimBoard simulated(virtualClock);
    CycleFigures("simulated board", simulated);
    ToolReadingFigures("simulated board", simulated);

    TickClock realClock;
    SimBoard board(realClock);
    InstallPortBus(&board);
    InitializeWinIo();
    CVantoroDlg dlg;
    dlg.InitSmbBase();
    const struct {
        const char* name;
        int expectedMs;
        std::function<void()> run;
    } operations[] = {
        {"CPU voltage step", 240, [&] { dlg.SetCpuVoltage(1450); }},
        {"CPU default", 80, [&] { dlg.RestoreCpuVoltage(); }},
        {"memory voltage step", 380, [&] { dlg.SetMemVoltageStep(1); }},
        {"chipset voltage step", 380, [&] { dlg.SetChipsetVoltageStep(2); }},
        {"chipset read at start-up", 70, [&] { dlg.ReadChipsetVoltageSetting(); }},
        {"sensors tool reading", 70, [&] { ReadBoard(ProgramPorts()); }},
    };
    for (const auto& op : operations) {
        const double start = Seconds();
        op.run();
        std::printf("| blocking, %-27s | %6.1f ms measured | %6d ms of fixed waits |\n", op.name,
            (Seconds() - start) * 1000.0, op.expectedMs);
    }
    InstallPortBus(nullptr);
    return 0;
}
