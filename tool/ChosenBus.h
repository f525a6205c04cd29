// The port bus the options choose, for the length of a run: the WinIo-compatible driver
// library from this program's own folder, with the machine-wide bus locks it shares with
// the main dialog and other programs; or the simulated board on the machine's tick clock,
// which is this process's own and needs no lock.
#pragma once
#include <windows.h>
#include <string>
#include "hw/DriverBus.h"
#include "hw/SharedBusLock.h"
#include "platform/CodePageText.h"
#include "platform/TickClock.h"
#include "sim/SimBoard.h"

// run(PortBus& bus, const std::string& libraryFolder, const SharedBusLocks* locks): the
// folder, in the program's code page for a console line, is where the library was looked
// for (empty for the simulated board); locks is null for the simulated board. A drill
// (sim/SimDrill.h) starts on the simulated board with the run.
template <typename Run> int RunOnChosenBus(bool simulated, Run run, const SimDrill& drill = SimDrill())
{
    if (simulated) {
        TickClock clock;
        SimBoard board(clock, GetTickCount());
        board.Sensor().StartDrill(drill);
        return run(board, std::string(), static_cast<const SharedBusLocks*>(nullptr));
    }
    DriverBus driver;  // WinIo32.dll, else WinIo.dll, from this program's folder only
    const SharedBusLocks locks;
    return run(driver, ToCodePage(driver.Folder()), &locks);
}
