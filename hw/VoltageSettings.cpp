// CPU, memory and chipset voltage settings of the voltage-control device, and the
// chipset setting read back at start-up. Nothing is read back after a write.
#include "ui/VantoroDlg.h"
#include "hw/VoltageDevice.h"

void CVantoroDlg::SetCpuVoltage(int millivolts)
{
    int code = vdev::kCpuCodeBase - (millivolts * 40) / 1000;
    SmbWriteByte(vdev::kRegCpuCode, code);
    SmbWriteByte(vdev::kRegCpuControl, vdev::kCpuApplyStart);
    SmbWriteByte(vdev::kRegCpuControl, vdev::kCpuApplyCode);
}

void CVantoroDlg::RestoreCpuVoltage()
{
    SmbWriteByte(vdev::kRegCpuControl, vdev::kCpuDefault);
}

void CVantoroDlg::SetMemVoltageStep(int code)
{
    SetVoltageCodeField(vdev::kMemKeepMask, vdev::kMemShift, code);
}

void CVantoroDlg::SetChipsetVoltageStep(int code)
{
    SetVoltageCodeField(vdev::kChipsetKeepMask, vdev::kChipsetShift, code);
}

void CVantoroDlg::SetVoltageCodeField(int keepMask, int fieldShift, int code)
{
    SmbWriteByte(vdev::kRegLatch, vdev::kLatchValue);
    SmbWriteByte(vdev::kRegFieldClear, SmbReadByte(vdev::kRegFieldClear) & keepMask);
    int codes = SmbReadByte(vdev::kRegVoltageCodes) & keepMask;
    // Codes 1 to 3 fill the two-bit field; 0, and anything else, leaves it 00.
    if (code >= 1 && code <= 3)
        codes |= code << fieldShift;
    SmbWriteByte(vdev::kRegVoltageCodes, codes);
}

void CVantoroDlg::ReadChipsetVoltageSetting()
{
    int code = (SmbReadByte(vdev::kRegVoltageCodes) & vdev::kChipsetFieldMask) >> vdev::kChipsetShift;
    m_fChipsetVolt = vdev::kChipsetVoltByCode[code];
}
