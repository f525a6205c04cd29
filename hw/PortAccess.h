// Port access through one bus, behind the grant. Until a grant has succeeded nothing
// reaches the bus: reads give the open-bus byte 0xFF, writes and waits do nothing. So no
// command can touch the hardware after the driver refused access. The object that asks
// for the grant is its one owner; each program has one (the dialog programs the one of
// hw/PortIo.h, the console tool its own).
#pragma once
#include "hw/PortBus.h"

class PortAccess {
public:
    explicit PortAccess(PortBus* bus = nullptr) : m_bus(bus) { }
    PortAccess(const PortAccess&) = delete;
    PortAccess& operator=(const PortAccess&) = delete;

    // Puts a bus behind the gate and forgets any earlier grant.
    void Attach(PortBus* bus);

    // Asks the bus for port access; true when granted.
    bool Grant();
    bool Granted() const { return m_granted; }

    // One byte from the port, zero-extended (0 to 255).
    int ReadPort(unsigned short port);
    // The low byte of value to the port.
    void WritePort(unsigned short port, int value);
    // A fixed wait between SMBus register accesses, in milliseconds.
    void Wait(unsigned milliseconds);

private:
    PortBus* m_bus;
    bool m_granted = false;
};
