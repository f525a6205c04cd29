// Port access of the dialog programs: the program's one PortAccess (hw/PortAccess.h),
// which keeps every port closed until the grant succeeded, the bus and the machine-wide
// bus locks its entry point installs, and the grant the dialog asks for at start-up.
#pragma once
#include <windows.h>
#include "hw/PortAccess.h"
#include "hw/PortBus.h"
#include "hw/SharedBusLock.h"

// The program's port access, on the bus its entry point installed.
PortAccess& ProgramPorts();

// Installs the bus of this program (the driver bus, the simulated board, or a test
// double) and forgets any earlier grant. The entry point calls it once, before
// InitializeWinIo.
void InstallPortBus(PortBus* bus);

// Installs the machine-wide bus locks the program takes around its bus work; none (the
// simulated board, whose ports no other program reads, and the tests) takes no lock.
void InstallBusLocks(SharedBusLocks* locks);
SharedBusLocks* ProgramBusLocks();

// The dialog programs' two byte operations, on the program's port access: one byte from
// the port, zero-extended (0 to 255); the low byte of value to the port. Nothing reaches
// the bus before the grant.
int ReadPort(unsigned short port);
void WritePort(unsigned short port, int value);

// Asks the installed bus for port access; TRUE when granted.
BOOL InitializeWinIo();
bool PortAccessGranted();
