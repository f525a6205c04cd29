#include "hw/SensorReader.h"

SensorReadings SensorReader::ReadTemperatures()
{
    m_chip.SelectBank(hwm::kCpuTemp.bank);
    m_readings.cpuTempC = hwm::TemperatureC(m_chip.Read(hwm::kCpuTemp.index));
    m_chip.SelectBank(hwm::kSysTemp.bank);
    m_readings.sysTempC = hwm::TemperatureC(m_chip.Read(hwm::kSysTemp.index));
    return m_readings;
}

SensorReadings SensorReader::ReadVoltages()
{
    m_chip.SelectBank(hwm::kMemVoltage.bank);
    m_readings.memVolts = hwm::MemVolts(m_chip.Read(hwm::kMemVoltage.index));
    m_chip.SelectBank(hwm::kCpuVoltage.bank);
    m_readings.cpuVolts = hwm::CpuVolts(m_chip.Read(hwm::kCpuVoltage.index));
    // The +12 V rail is read in the bank still selected.
    static_assert(hwm::kRail12Voltage.bank == hwm::kCpuVoltage.bank, "the +12 V read selects no bank");
    m_readings.rail12Volts = hwm::Rail12Volts(m_chip.Read(hwm::kRail12Voltage.index));
    return m_readings;
}

SensorReadings SensorReader::ReadFanSpeeds()
{
    static_assert(hwm::kFanDivisor.bank == hwm::kBank0 && hwm::kFanDivisorExtra.bank == hwm::kBank0
            && hwm::kSysFanCount.bank == hwm::kBank0 && hwm::kCpuFanCount.bank == hwm::kBank0,
        "one bank selection serves both fans");
    m_chip.SelectBank(hwm::kBank0);

    int bits = m_chip.Read(hwm::kFanDivisor.index);
    int extra = m_chip.Read(hwm::kFanDivisorExtra.index);
    int count = m_chip.Read(hwm::kSysFanCount.index);
    m_readings.sysFan = hwm::FanSpeedFromCount(count, hwm::FanDivisor(hwm::kSysFan, bits, extra));

    // The divisor registers are read again for the second fan, not reused.
    bits = m_chip.Read(hwm::kFanDivisor.index);
    extra = m_chip.Read(hwm::kFanDivisorExtra.index);
    count = m_chip.Read(hwm::kCpuFanCount.index);
    m_readings.cpuFan = hwm::FanSpeedFromCount(count, hwm::FanDivisor(hwm::kCpuFan, bits, extra));
    return m_readings;
}

SensorReadings SensorReader::Read()
{
    RunRefreshCycle(m_chip, *this);
    return m_readings;
}
