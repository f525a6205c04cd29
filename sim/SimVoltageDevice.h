// The simulated voltage-control device at SMBus address 0x4E: a register array with
// the board's defaults, and the supply voltages that follow what it was last told.
#pragma once
#include <cstdint>

class SimVoltageDevice {
public:
    SimVoltageDevice();

    std::uint8_t Read(std::uint8_t reg) const { return m_regs[reg]; }
    void Write(std::uint8_t reg, std::uint8_t value);
    // Sets a register directly, as another program or the board's firmware might.
    void Poke(std::uint8_t reg, std::uint8_t value) { m_regs[reg] = value; }

    // What the regulators put out, in millivolts.
    int CpuMillivolts() const;
    int MemMillivolts() const;

    static constexpr int kDefaultCpuMillivolts = 1300;
    static constexpr int kDefaultMemMillivolts = 2600;

private:
    std::uint8_t m_regs[256];
    bool m_cpuApplyArmed = false;  // 0x80 written to register 0x00, waiting for 0x02
    bool m_cpuOverride = false;    // register 0x02 in force instead of the default
    std::uint8_t m_cpuCode = 0;    // register 0x02 as applied
};
