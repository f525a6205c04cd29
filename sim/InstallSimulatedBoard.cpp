// The simulated-board program: the same program, its ports answered by the simulated
// board on the real clock. The bus is in place before the application object gets control.
#include "hw/PortIo.h"
#include "sim/SimBoard.h"

namespace {
RealClock g_clock;
SimBoard g_board(g_clock, GetTickCount());
struct Installer {
    Installer() { InstallPortBus(&g_board); }
} g_installer;
}
