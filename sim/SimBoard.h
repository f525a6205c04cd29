// The simulated ZR-410/ZR-420 board as a port bus: the sensor chip at 0x295/0x296, the
// SMBus host controller at 0x1C40 with the voltage-control device behind it, and an
// open bus everywhere else (reads 0xFF, writes ignored).
#pragma once
#include "hw/PortBus.h"
#include "hw/SensorRegisters.h"
#include "hw/SmbusRegisters.h"
#include "sim/SimClock.h"
#include "sim/SimSensorChip.h"
#include "sim/SimSmbusHost.h"
#include "sim/SimVoltageDevice.h"
#include <memory>

class SimBoard : public PortBus {
public:
    // Tests pass the virtual clock; the programs pass the machine's tick clock.
    explicit SimBoard(MillisecondClock& clock, std::uint32_t seed = 410420);

    bool Grant() override { return true; }
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    void Wait(unsigned milliseconds) override;

    SimSensorChip& Sensor() { return m_sensor; }
    SimSmbusHost& Smbus() { return m_smbus; }
    SimVoltageDevice& VoltageDevice() { return m_device; }
    MillisecondClock& Clock() { return m_clock; }

    static constexpr std::uint16_t kSensorIndexPort = hwm::kIndexPort;
    static constexpr std::uint16_t kSensorDataPort = hwm::kIndexPort + hwm::kDataPortOffset;
    static constexpr std::uint16_t kSmbusBase = smb::kHostBase;
    static constexpr std::uint16_t kSmbusPorts = smb::kRegisterBlockSize;

private:
    MillisecondClock& m_clock;
    SimVoltageDevice m_device;
    SimSensorChip m_sensor;
    SimSmbusHost m_smbus;
};
