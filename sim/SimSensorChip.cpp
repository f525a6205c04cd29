#include "sim/SimSensorChip.h"
#include "sim/SimClock.h"
#include "sim/SimVoltageDevice.h"
#include "hw/SensorConversions.h"
#include "hw/SensorRegisters.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr int kRailMillivolts = 12100;  // the +12 V rail
constexpr double kCpuTempC = 46.0, kCpuTempSwingC = 4.0, kCpuTempPeriodMs = 60000.0;
constexpr double kSysTempC = 33.0, kSysTempSwingC = 2.0, kSysTempPeriodMs = 150000.0;
constexpr int kCpuFanRpm = 3200, kCpuFanJitterRpm = 60;
constexpr int kSysFanRpm = 2100, kSysFanJitterRpm = 40;
constexpr int kNotPinned = -1;

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

bool Is(const hwm::Register& r, int bank, std::uint8_t reg) { return r.bank == bank && r.index == reg; }
}  // namespace

SimSensorChip::SimSensorChip(SimClock& clock, const SimVoltageDevice& device, std::uint32_t seed) :
    m_clock(clock), m_device(device), m_random(seed), m_phase(static_cast<double>(seed % 628) / 100.0)
{
    std::fill(&m_pinned[0][0], &m_pinned[0][0] + 2 * 256, kNotPinned);
}

int SimSensorChip::Jitter(int spread) { return std::uniform_int_distribution<int>(-spread, spread)(m_random); }

double SimSensorChip::Drift(double periodMs, double phase) const
{
    double t = static_cast<double>(m_clock.NowMs());
    return std::sin(6.283185307179586 * t / periodMs + phase);
}

void SimSensorChip::Pin(int bank, std::uint8_t reg, std::uint8_t value) { m_pinned[bank & 1][reg] = value; }

std::uint8_t SimSensorChip::LiveRegister(int bank, std::uint8_t reg)
{
    // Each register's byte comes from the program's own conversions, run backwards.
    if (Is(hwm::kCpuTemp, bank, reg))
        return Byte(hwm::TemperatureByte(kCpuTempC + kCpuTempSwingC * Drift(kCpuTempPeriodMs, m_phase)));
    if (Is(hwm::kSysTemp, bank, reg))
        return Byte(hwm::TemperatureByte(kSysTempC + kSysTempSwingC * Drift(kSysTempPeriodMs, m_phase + 1.0)));
    if (Is(hwm::kCpuVoltage, bank, reg))
        return Byte(hwm::CpuVoltsCount(m_device.CpuMillivolts() / 1000.0));
    if (Is(hwm::kMemVoltage, bank, reg))
        return Byte(hwm::MemVoltsCount(m_device.MemMillivolts() / 1000.0));
    if (Is(hwm::kRail12Voltage, bank, reg))
        return Byte(hwm::Rail12VoltsCount(kRailMillivolts / 1000.0) + Jitter(1));
    if (Is(hwm::kSysFanCount, bank, reg))
        return Byte(hwm::FanCount(kSysFanRpm + Jitter(kSysFanJitterRpm), kSysFanDivisor));
    if (Is(hwm::kCpuFanCount, bank, reg))
        return Byte(hwm::FanCount(kCpuFanRpm + Jitter(kCpuFanJitterRpm), kCpuFanDivisor));
    if (Is(hwm::kFanDivisor, bank, reg))
        return kFanDivisorBits;
    if (Is(hwm::kFanDivisorExtra, bank, reg))
        return kFanDivisorExtra;
    return 0x00;
}

std::uint8_t SimSensorChip::ReadData()
{
    if (m_index == hwm::kBankSelect.index)
        return m_bankSelect;
    int bank = m_bankSelect & hwm::kBankNumberMask;
    if (bank > hwm::kBank1)
        return 0xFF;  // banks the board does not populate
    if (m_pinned[bank][m_index] != kNotPinned)
        return static_cast<std::uint8_t>(m_pinned[bank][m_index]);
    return LiveRegister(bank, m_index);
}

void SimSensorChip::WriteData(std::uint8_t value)
{
    if (m_index == hwm::kBankSelect.index)
        m_bankSelect = value;
}
