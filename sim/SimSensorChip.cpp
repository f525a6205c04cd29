#include "sim/SimSensorChip.h"
#include "sim/SimClock.h"
#include "sim/SimVoltageDevice.h"
#include "hw/SensorRegisters.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMillivoltsPerCount = 16;
constexpr int kMemReadsHighMv = 22;          // the memory input reads 22 mV high
constexpr int kRailMillivolts = 12100;       // the +12 V rail
constexpr double kRailDivider = 6.6;         // 56k over 10k
constexpr double kCpuTempC = 46.0, kCpuTempSwingC = 4.0, kCpuTempPeriodMs = 60000.0;
constexpr double kSysTempC = 33.0, kSysTempSwingC = 2.0, kSysTempPeriodMs = 150000.0;
constexpr int kCpuFanRpm = 3200, kCpuFanJitterRpm = 60;
constexpr int kSysFanRpm = 2100, kSysFanJitterRpm = 40;
constexpr int kCpuFanDivisor = 2, kSysFanDivisor = 4;  // as kFanDivisorBits selects
constexpr int kNotPinned = -1;

std::uint8_t ClampByte(long value) { return static_cast<std::uint8_t>(std::clamp(value, 0L, 255L)); }

std::uint8_t MillivoltCount(int millivolts)
{
    return ClampByte(std::lround(static_cast<double>(millivolts) / kMillivoltsPerCount));
}

std::uint8_t FanCount(int rpm, int divisor)
{
    return ClampByte(std::lround(1350000.0 / (static_cast<double>(rpm) * divisor)));
}
}

SimSensorChip::SimSensorChip(SimClock& clock, const SimVoltageDevice& device, std::uint32_t seed)
    : m_clock(clock), m_device(device), m_random(seed),
      m_phase(static_cast<double>(seed % 628) / 100.0)
{
    std::fill(&m_pinned[0][0], &m_pinned[0][0] + 2 * 256, kNotPinned);
}

int SimSensorChip::Jitter(int spread)
{
    return std::uniform_int_distribution<int>(-spread, spread)(m_random);
}

double SimSensorChip::Drift(double periodMs, double phase) const
{
    double t = static_cast<double>(m_clock.NowMs());
    return std::sin(6.283185307179586 * t / periodMs + phase);
}

void SimSensorChip::Pin(int bank, std::uint8_t reg, std::uint8_t value)
{
    m_pinned[bank & 1][reg] = value;
}

std::uint8_t SimSensorChip::LiveRegister(int bank, std::uint8_t reg)
{
    if (bank == hwm::kBank1) {
        if (reg == hwm::kRegCpuTemp)
            return ClampByte(std::lround(kCpuTempC + kCpuTempSwingC * Drift(kCpuTempPeriodMs, m_phase)));
        return 0x00;
    }
    switch (reg) {
    case hwm::kRegCpuVoltage: return MillivoltCount(m_device.CpuMillivolts());
    case hwm::kRegMemVoltage: return MillivoltCount(m_device.MemMillivolts() + kMemReadsHighMv);
    case hwm::kReg12Voltage:
        return ClampByte(MillivoltCount(static_cast<int>(kRailMillivolts / kRailDivider)) + Jitter(1));
    case hwm::kRegSysTemp:
        return ClampByte(std::lround(kSysTempC + kSysTempSwingC * Drift(kSysTempPeriodMs, m_phase + 1.0)));
    case hwm::kRegSysFanCount: return FanCount(kSysFanRpm + Jitter(kSysFanJitterRpm), kSysFanDivisor);
    case hwm::kRegCpuFanCount: return FanCount(kCpuFanRpm + Jitter(kCpuFanJitterRpm), kCpuFanDivisor);
    case hwm::kRegFanDivisor: return kFanDivisorBits;
    case hwm::kRegFanDivisorExtra: return kFanDivisorExtra;
    default: return 0x00;
    }
}

std::uint8_t SimSensorChip::ReadData()
{
    if (m_index == hwm::kRegBankSelect)
        return m_bankSelect;
    int bank = m_bankSelect & 0x07;
    if (bank > hwm::kBank1)
        return 0xFF;  // banks the board does not populate
    if (m_pinned[bank][m_index] != kNotPinned)
        return static_cast<std::uint8_t>(m_pinned[bank][m_index]);
    return LiveRegister(bank, m_index);
}

void SimSensorChip::WriteData(std::uint8_t value)
{
    if (m_index == hwm::kRegBankSelect)
        m_bankSelect = value;
}
