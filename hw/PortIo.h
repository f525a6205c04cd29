// Port access of the program: the grant, single-byte reads and writes, and the fixed
// waits of the SMBus transactions, all thin calls onto the installed port bus.
// Until a grant has succeeded nothing reaches the bus: reads give the open-bus byte
// 0xFF, writes and waits do nothing. So no command can touch the hardware after the
// driver refused access.
#pragma once
#include <windows.h>
#include "hw/PortBus.h"

// Installs the bus of this executable (the driver bus, the simulated board, or a test
// double) and forgets any earlier grant. Call once at start-up, before InitializeWinIo.
void InstallPortBus(PortBus* bus);

// Asks the installed bus for port access; TRUE when granted.
BOOL InitializeWinIo();
bool PortAccessGranted();

// One byte from the port, zero-extended (0 to 255).
int ReadPort(unsigned short port);
// The low byte of value to the port.
void WritePort(unsigned short port, int value);
// The fixed wait between SMBus register accesses, in milliseconds.
void PortSleep(DWORD milliseconds);
