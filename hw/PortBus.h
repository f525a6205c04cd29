// The one narrow interface through which every port access and every SMBus wait goes.
// Three implementations: the driver bus of the shipped program (a WinIo-compatible
// library), the simulated board, and the recording double of the tests.
#pragma once
#include <cstdint>

class PortBus {
public:
    virtual ~PortBus() = default;
    // One-time grant of port access (the driver library's initialisation).
    virtual bool Grant() = 0;
    // One byte in from an I/O port.
    virtual std::uint8_t In(std::uint16_t port) = 0;
    // One byte out to an I/O port.
    virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
    // A fixed wait, in milliseconds.
    virtual void Wait(unsigned milliseconds) = 0;
};
