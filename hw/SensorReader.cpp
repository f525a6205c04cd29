/*
 * Fills one snapshot, m_readings, from the chip in three steps that select the banks they need.
 * Each step overwrites only its own fields, so the copy it returns still holds what earlier steps
 * or cycles left in the others. Only Read puts the caller's bank back; a step called alone leaves
 * bank 0 selected.
 */
#include "hw/SensorReader.h"

SensorReadings SensorReader::ReadTemperatures()
{
    // The CPU temperature is in bank 1 and the system temperature in bank 0, so each read needs
    // its own select.
    m_chip.SelectHwmBank(hwm::kCpuTemp.bank);
    m_readings.cpuTempC = hwm::TemperatureC(m_chip.ReadHwmReg(hwm::kCpuTemp.index));
    m_chip.SelectHwmBank(hwm::kSysTemp.bank);
    m_readings.sysTempC = hwm::TemperatureC(m_chip.ReadHwmReg(hwm::kSysTemp.index));
    return m_readings;
}

SensorReadings SensorReader::ReadVoltages()
{
    m_chip.SelectHwmBank(hwm::kMemVoltage.bank);
    m_readings.memVolts = hwm::MemVolts(m_chip.ReadHwmReg(hwm::kMemVoltage.index));
    m_chip.SelectHwmBank(hwm::kCpuVoltage.bank);
    m_readings.cpuVolts = hwm::CpuVolts(m_chip.ReadHwmReg(hwm::kCpuVoltage.index));
    // The +12 V rail is read in the bank still selected.
    static_assert(hwm::kRail12Voltage.bank == hwm::kCpuVoltage.bank, "the +12 V read selects no bank");
    m_readings.rail12Volts = hwm::Rail12Volts(m_chip.ReadHwmReg(hwm::kRail12Voltage.index));
    return m_readings;
}

SensorReadings SensorReader::ReadFanSpeeds()
{
    // Stops the build if one of these registers is moved to another bank, since the single select
    // below would then read the wrong register.
    static_assert(hwm::kFanDivisor.bank == hwm::kBank0 && hwm::kFanDivisorExtra.bank == hwm::kBank0
            && hwm::kSysFanCount.bank == hwm::kBank0 && hwm::kCpuFanCount.bank == hwm::kBank0,
        "one bank selection serves both fans");
    m_chip.SelectHwmBank(hwm::kBank0);

    int bits = m_chip.ReadHwmReg(hwm::kFanDivisor.index);
    int extra = m_chip.ReadHwmReg(hwm::kFanDivisorExtra.index);
    int count = m_chip.ReadHwmReg(hwm::kSysFanCount.index);
    // The count means nothing without its divisor: the same count at divisor 4 is half the speed
    // it is at divisor 2.
    m_readings.sysFan = hwm::FanSpeedFromCount(count, hwm::FanDivisor(hwm::kSysFan, bits, extra));

    // The divisor registers are read again for the second fan, not reused.
    bits = m_chip.ReadHwmReg(hwm::kFanDivisor.index);
    extra = m_chip.ReadHwmReg(hwm::kFanDivisorExtra.index);
    count = m_chip.ReadHwmReg(hwm::kCpuFanCount.index);
    m_readings.cpuFan = hwm::FanSpeedFromCount(count, hwm::FanDivisor(hwm::kCpuFan, bits, extra));
    return m_readings;
}

SensorReadings SensorReader::Read()
{
    // The reader serves as its own steps object; the copies the steps return are dropped, as
    // m_readings gathers all three parts.
    RunRefreshCycle(m_chip, *this);
    return m_readings;
}
