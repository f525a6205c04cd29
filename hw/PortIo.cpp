#include "hw/PortIo.h"

PortAccess& ProgramPorts()
{
    static PortAccess ports;
    return ports;
}

void InstallPortBus(PortBus* bus) { ProgramPorts().Attach(bus); }

BOOL InitializeWinIo() { return ProgramPorts().Grant() ? TRUE : FALSE; }

bool PortAccessGranted() { return ProgramPorts().Granted(); }

int ReadPort(unsigned short port) { return ProgramPorts().Read(port); }

void WritePort(unsigned short port, int value) { ProgramPorts().Write(port, value); }

void PortSleep(DWORD milliseconds) { ProgramPorts().Wait(milliseconds); }
