// Entry point of the shipped program: the board is reached through the WinIo-compatible
// driver library in the program's own folder. The application object (app/Vantoro.cpp)
// then runs the main dialog, which asks for the grant at start-up. The board's buses are
// shared with other programs: the machine-wide bus locks keep their accesses apart.
#include "framework/WinApp.h"
#include "hw/DriverBus.h"
#include "hw/PortIo.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    DriverBus bus;  // WinIo32.dll, else WinIo.dll, from this program's folder only
    InstallPortBus(&bus);
    SharedBusLocks locks;
    InstallBusLocks(&locks);
    return AfxWinMain(instance, previous, commandLine, show);
}
