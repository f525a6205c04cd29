// Port access of the dialog programs: the grant, single-byte reads and writes, and the
// fixed waits of the SMBus transactions, all thin calls onto the program's one
// PortAccess (hw/PortAccess.h), which keeps every port closed until the grant succeeded.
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

// Asks the installed bus for port access; TRUE when granted.
BOOL InitializeWinIo();
bool PortAccessGranted();

// One byte from the port, zero-extended (0 to 255).
int ReadPort(unsigned short port);
// The low byte of value to the port.
void WritePort(unsigned short port, int value);
// The fixed wait between SMBus register accesses, in milliseconds.
void PortSleep(DWORD milliseconds);
