/*
 * Passes reads, writes and waits to the attached bus only while m_granted is set, which takes
 * Attach and then a successful Grant.
 */
#include "hw/PortAccess.h"

namespace {
constexpr int kOpenBusByte = 0xFF;  // what a read gives where nothing drives the bus
}

void PortAccess::Attach(PortBus* bus)
{
    m_bus = bus;
    m_granted = false;
}

bool PortAccess::Grant()
{
    // A null bus counts as refused, so a true m_granted implies a non-null m_bus. A refused repeat
    // request closes the ports again.
    m_granted = m_bus != nullptr && m_bus->Grant();
    return m_granted;
}

int PortAccess::ReadPort(unsigned short port)
{
    if (!m_granted)
        return kOpenBusByte;
    return m_bus->In(port);
}

void PortAccess::WritePort(unsigned short port, int value)
{
    if (m_granted)
        m_bus->Out(port, static_cast<std::uint8_t>(value & 0xFF));
}

void PortAccess::Wait(unsigned milliseconds)
{
    if (m_granted)
        m_bus->Wait(milliseconds);
}
