// The simulated hardware-monitor chip behind the index/data port pair: a bank-select
// register and two banks of byte registers. Temperatures drift slowly, fans jitter,
// and the CPU and memory voltages follow the voltage-control device. A drill makes one of
// them fail for a while.
#pragma once
#include <cstdint>
#include <random>
#include "hw/SensorConversions.h"
#include "hw/SensorRegisters.h"
#include "sim/SimDrill.h"

class MillisecondClock;
class SimVoltageDevice;

class SimSensorChip {
public:
    SimSensorChip(MillisecondClock& clock, const SimVoltageDevice& device, std::uint32_t seed);

    std::uint8_t ReadIndex() const { return m_index; }
    void WriteIndex(std::uint8_t index) { m_index = index; }
    std::uint8_t ReadData();
    void WriteData(std::uint8_t value);

    // Holds a register at a fixed byte in bank 0 or 1 (overrides the live value).
    void Pin(int bank, std::uint8_t reg, std::uint8_t value);
    std::uint8_t BankSelect() const { return m_bankSelect; }
    // Plays the drill's fault from now on, for its seconds (sim/SimDrill.h).
    void StartDrill(const SimDrill& drill);

    // Divisor setting of the simulated fans: system fan /4, CPU fan /2, as register 0x47
    // gives them (extra bits of register 0x5D clear).
    static constexpr int kSysFanDivisor = 4;
    static constexpr int kCpuFanDivisor = 2;
    static constexpr std::uint8_t kFanDivisorBits = static_cast<std::uint8_t>(
        hwm::FanDivisorBits(hwm::kSysFan, kSysFanDivisor) | hwm::FanDivisorBits(hwm::kCpuFan, kCpuFanDivisor));
    static constexpr std::uint8_t kFanDivisorExtra = 0x00;

private:
    // A register the live model answers, and how its byte is made now.
    struct LiveChannel;
    static const LiveChannel kLiveChannels[];

    // Register bytes as the live model gives them now; 0x00 for registers it does not model.
    std::uint8_t LiveRegister(int bank, std::uint8_t reg);
    int Jitter(int spread);
    double Drift(double periodMs, double phase) const;
    // Seconds into the drill while its fault is this one and lasts; negative otherwise.
    double DrillSeconds(DrillFault fault) const;

    MillisecondClock& m_clock;
    const SimVoltageDevice& m_device;
    std::mt19937 m_random;
    double m_phase;
    std::uint8_t m_index = 0;
    std::uint8_t m_bankSelect
        = static_cast<std::uint8_t>(hwm::kBankSelectFlag | hwm::kBank0);  // power-on: bank 0, high byte access
    int m_pinned[2][256];
    SimDrill m_drill;
    std::uint64_t m_drillStartMs = 0;
};
