/*
 * Hands each port access to the simulated chip that owns the port, and calls the SMBus host's
 * Service after each wait.
 */
#include "sim/SimBoard.h"

namespace {
constexpr std::uint8_t kOpenBus = 0xFF;
}

// m_device must stay declared ahead of m_sensor and m_smbus, as members are built in that order
// and both take it.
SimBoard::SimBoard(MillisecondClock& clock, std::uint32_t seed) :
    m_clock(clock), m_sensor(clock, m_device, seed), m_smbus(clock, m_device)
{
}

std::uint8_t SimBoard::In(std::uint16_t port)
{
    if (port == kSensorIndexPort)
        return m_sensor.ReadIndex();
    if (port == kSensorDataPort)
        return m_sensor.ReadData();
    if (port >= kSmbusBase && port < kSmbusBase + kSmbusPorts)
        return m_smbus.Read(port - kSmbusBase);
    return kOpenBus;
}

void SimBoard::Out(std::uint16_t port, std::uint8_t value)
{
    if (port == kSensorIndexPort)
        m_sensor.WriteIndex(value);
    else if (port == kSensorDataPort)
        m_sensor.WriteData(value);
    else if (port >= kSmbusBase && port < kSmbusBase + kSmbusPorts)
        m_smbus.Write(port - kSmbusBase, value);
}

void SimBoard::Wait(unsigned milliseconds)
{
    // Sleeps first, so that Service runs with the wait already over.
    m_clock.Sleep(milliseconds);
    m_smbus.Service();
}
