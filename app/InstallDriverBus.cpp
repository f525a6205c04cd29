// The shipped program reaches the board through the WinIo-compatible driver library in
// its own folder. The bus is in place before the application object gets control.
#include "hw/DriverBus.h"
#include "hw/PortIo.h"

namespace {
DriverBus g_driverBus;
struct Installer {
    Installer() { InstallPortBus(&g_driverBus); }
} g_installer;
}
