// The refresh cycle: save the bank select, read temperatures, voltages and fans (each
// step pushing the fields to the window), restore the bank select exactly as found.
#include "ui/VantoroDlg.h"
#include "hw/SensorConversions.h"
#include "hw/SensorRegisters.h"

void CVantoroDlg::RefreshReadings()
{
    int savedBank = ReadHwmReg(hwm::kRegBankSelect);
    ReadTemperatures();
    ReadVoltages();
    ReadFanSpeeds();
    WriteHwmReg(hwm::kRegBankSelect, savedBank);
}

void CVantoroDlg::ReadTemperatures()
{
    SelectHwmBank(hwm::kBank1);
    m_nCpuTemp = ReadHwmReg(hwm::kRegCpuTemp);
    SelectHwmBank(hwm::kBank0);
    m_nSysTemp = ReadHwmReg(hwm::kRegSysTemp);
    UpdateData(FALSE);
}

void CVantoroDlg::ReadVoltages()
{
    SelectHwmBank(hwm::kBank0);
    m_strMemVolt = hwm::VoltText(hwm::MemVolts(ReadHwmReg(hwm::kRegMemVoltage))).c_str();
    SelectHwmBank(hwm::kBank0);
    m_strCpuVolt = hwm::VoltText(hwm::CpuVolts(ReadHwmReg(hwm::kRegCpuVoltage))).c_str();
    m_str12Volt = hwm::VoltText(hwm::Rail12Volts(ReadHwmReg(hwm::kReg12Voltage))).c_str();
    m_strChipsetVolt = hwm::VoltText(static_cast<double>(m_fChipsetVolt)).c_str();
    UpdateData(FALSE);
}

void CVantoroDlg::ReadFanSpeeds()
{
    SelectHwmBank(hwm::kBank0);

    int bits = ReadHwmReg(hwm::kRegFanDivisor);
    int extra = ReadHwmReg(hwm::kRegFanDivisorExtra);
    int count = ReadHwmReg(hwm::kRegSysFanCount);
    m_strSysFan = hwm::FanSpeedText(count, hwm::FanDivisor(hwm::kSysFan, bits, extra)).c_str();

    // The divisor registers are read again for the second fan, not reused.
    bits = ReadHwmReg(hwm::kRegFanDivisor);
    extra = ReadHwmReg(hwm::kRegFanDivisorExtra);
    count = ReadHwmReg(hwm::kRegCpuFanCount);
    m_strCpuFan = hwm::FanSpeedText(count, hwm::FanDivisor(hwm::kCpuFan, bits, extra)).c_str();

    UpdateData(FALSE);
}
