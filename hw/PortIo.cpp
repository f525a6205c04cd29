#include "hw/PortIo.h"

namespace {
PortBus* g_bus = nullptr;
bool g_granted = false;
constexpr int kOpenBusByte = 0xFF;  // what a read gives where nothing drives the bus
}

void InstallPortBus(PortBus* bus)
{
    g_bus = bus;
    g_granted = false;
}

BOOL InitializeWinIo()
{
    g_granted = g_bus != nullptr && g_bus->Grant();
    return g_granted ? TRUE : FALSE;
}

bool PortAccessGranted() { return g_granted; }

int ReadPort(unsigned short port)
{
    if (!g_granted)
        return kOpenBusByte;
    return g_bus->In(port);
}

void WritePort(unsigned short port, int value)
{
    if (g_granted)
        g_bus->Out(port, static_cast<std::uint8_t>(value & 0xFF));
}

void PortSleep(DWORD milliseconds)
{
    if (g_granted)
        g_bus->Wait(milliseconds);
}
