/*
 * Free functions that forward to one PortAccess shared by the whole program, beside a pointer to
 * the bus locks, which nothing here takes or frees.
 */
#include "hw/PortIo.h"

PortAccess& ProgramPorts()
{
    // Built on the first call with no bus attached, so reads give 0xFF until a bus is installed
    // and granted.
    static PortAccess ports;
    return ports;
}

void InstallPortBus(PortBus* bus) { ProgramPorts().Attach(bus); }

namespace {
SharedBusLocks* g_busLocks = nullptr;
}

void InstallBusLocks(SharedBusLocks* locks) { g_busLocks = locks; }

SharedBusLocks* ProgramBusLocks() { return g_busLocks; }

int ReadPort(unsigned short port) { return ProgramPorts().ReadPort(port); }

void WritePort(unsigned short port, int value) { ProgramPorts().WritePort(port, value); }

BOOL InitializeWinIo() { return ProgramPorts().Grant() ? TRUE : FALSE; }

bool PortAccessGranted() { return ProgramPorts().Granted(); }
