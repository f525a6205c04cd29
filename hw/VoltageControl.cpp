/*
 * Turns voltage choices into register transfers with a single SMBus device; Write and Read supply
 * its address to every transfer.
 */
#include "hw/VoltageControl.h"

void VoltageControl::Write(int reg, int value) { m_host.WriteByte(smb::kVoltageDeviceAddress, reg, value); }

int VoltageControl::Read(int reg) { return m_host.ReadByte(smb::kVoltageDeviceAddress, reg); }

void VoltageControl::SetCpuVoltage(int millivolts)
{
    // The code goes in before the two apply writes that put it into force; 1300 mV gives 63 - 52 =
    // 11.
    Write(vdev::kRegCpuCode, vdev::CpuCode(millivolts));
    Write(vdev::kRegCpuControl, vdev::kCpuApplyStart);
    Write(vdev::kRegCpuControl, vdev::kCpuApplyCode);
}

void VoltageControl::RestoreCpuVoltage() { Write(vdev::kRegCpuControl, vdev::kCpuDefault); }

void VoltageControl::SetCode(const vdev::CodeField& field, int code)
{
    Write(vdev::kRegLatch, vdev::kLatchValue);
    Write(vdev::kRegFieldClear, Read(vdev::kRegFieldClear) & field.KeepMask());
    // Register 0x12 holds both codes, so the other field's bits are read and kept: 0x33 with
    // chipset code 1 becomes 0x13.
    Write(vdev::kRegVoltageCodes, vdev::WithFieldCode(field, Read(vdev::kRegVoltageCodes), code));
}

int VoltageControl::ReadCodes() { return Read(vdev::kRegVoltageCodes); }

int VoltageControl::ReadCode(const vdev::CodeField& field) { return vdev::FieldCode(field, ReadCodes()); }

float VoltageControl::ReadChipsetVolts() { return vdev::ChipsetVolts(ReadCode(vdev::kChipsetField)); }
