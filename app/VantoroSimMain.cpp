// Entry point of the simulated-board program: the same program, its ports answered by
// the simulated board on the machine's tick clock. That board is this process's own, so
// no bus locks are installed.
#include "framework/WinApp.h"
#include "hw/PortIo.h"
#include "platform/TickClock.h"
#include "sim/SimBoard.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    TickClock clock;
    SimBoard board(clock, GetTickCount());
    InstallPortBus(&board);
    return AfxWinMain(instance, previous, commandLine, show);
}
