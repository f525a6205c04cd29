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
// The drills' faults: the CPU climbs a degree a second to a peak far past any limit; the
// rail sags well under the ATX tolerance's 11.4 V (sim/SimDrill.h).
constexpr double kDrillCpuClimbCPerSecond = 1.0, kDrillCpuPeakC = 90.0;
constexpr int kDrillSagRailMillivolts = 11000;

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }
}  // namespace

SimSensorChip::SimSensorChip(MillisecondClock& clock, const SimVoltageDevice& device, std::uint32_t seed) :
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

void SimSensorChip::StartDrill(const SimDrill& drill)
{
    m_drill = drill;
    m_drillStartMs = m_clock.NowMs();
}

double SimSensorChip::DrillSeconds(DrillFault fault) const
{
    const std::uint64_t elapsedMs = m_clock.NowMs() - m_drillStartMs;
    if (m_drill.fault != fault || elapsedMs >= std::uint64_t {m_drill.seconds} * 1000)
        return -1.0;
    return static_cast<double>(elapsedMs) / 1000.0;
}

void SimSensorChip::Pin(int bank, std::uint8_t reg, std::uint8_t value) { m_pinned[bank & 1][reg] = value; }

struct SimSensorChip::LiveChannel {
    hwm::Register reg;
    int (*value)(SimSensorChip& chip);  // the register's value now, before it is held to a byte
};

// The live registers, one row each, as a hardware-monitor driver lists its channels. Each
// byte comes from the program's own conversions, run backwards. A row draws random jitter
// only when its register is read, so a seed and a clock give the same readings.
const SimSensorChip::LiveChannel SimSensorChip::kLiveChannels[] = {
    {hwm::kCpuTemp,
        [](SimSensorChip& chip) {
            const double normal = kCpuTempC + kCpuTempSwingC * chip.Drift(kCpuTempPeriodMs, chip.m_phase);
            const double hot = chip.DrillSeconds(DrillFault::CpuHot);
            if (hot < 0)
                return hwm::TemperatureByte(normal);
            return hwm::TemperatureByte(std::min(kDrillCpuPeakC, normal + kDrillCpuClimbCPerSecond * hot));
        }},
    {hwm::kSysTemp,
        [](SimSensorChip& chip) {
            return hwm::TemperatureByte(kSysTempC + kSysTempSwingC * chip.Drift(kSysTempPeriodMs, chip.m_phase + 1.0));
        }},
    {hwm::kCpuVoltage, [](SimSensorChip& chip) { return hwm::CpuVoltsCount(chip.m_device.CpuMillivolts() / 1000.0); }},
    {hwm::kMemVoltage, [](SimSensorChip& chip) { return hwm::MemVoltsCount(chip.m_device.MemMillivolts() / 1000.0); }},
    {hwm::kRail12Voltage,
        [](SimSensorChip& chip) {
            const int millivolts
                = chip.DrillSeconds(DrillFault::RailSag) < 0 ? kRailMillivolts : kDrillSagRailMillivolts;
            return hwm::Rail12VoltsCount(millivolts / 1000.0) + chip.Jitter(1);
        }},
    {hwm::kSysFanCount,
        [](SimSensorChip& chip) { return hwm::FanCount(kSysFanRpm + chip.Jitter(kSysFanJitterRpm), kSysFanDivisor); }},
    {hwm::kCpuFanCount,
        [](SimSensorChip& chip) {
            const int count = hwm::FanCount(kCpuFanRpm + chip.Jitter(kCpuFanJitterRpm), kCpuFanDivisor);
            return chip.DrillSeconds(DrillFault::FanStop) < 0 ? count : hwm::kFanStoppedCount;
        }},
    {hwm::kFanDivisor, [](SimSensorChip&) { return int {kFanDivisorBits}; }},
    {hwm::kFanDivisorExtra, [](SimSensorChip&) { return int {kFanDivisorExtra}; }},
};

std::uint8_t SimSensorChip::LiveRegister(int bank, std::uint8_t reg)
{
    for (const LiveChannel& channel : kLiveChannels) {
        if (channel.reg.bank == bank && channel.reg.index == reg)
            return Byte(channel.value(*this));
    }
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
