// The main dialog's hardware members: the sensor chip's register operations on the
// program's port operations and the dialog's index port; the refresh cycle, in hw's order,
// through them; the SMBus and voltage members onto the window-free classes of hw/. The
// refresh steps put what they read into the display fields and push them to the
// controls. The refresh cycle and the start-up chipset read each hold their bus's
// machine-wide lock.
#include "ui/VantoroDlg.h"
#include "hw/PortIo.h"
#include "hw/SensorReader.h"
#include "hw/VoltageControl.h"

namespace {
SmbusHost Host(int smbBase) { return SmbusHost(ProgramPorts(), smbBase); }
VoltageControl Device(int smbBase) { return VoltageControl(Host(smbBase)); }
}  // namespace

// The program's machine-wide bus locks; null when it installed none.
const SharedBusMutex* CVantoroDlg::IsaLock() { return ProgramBusLocks() ? &ProgramBusLocks()->isa : nullptr; }
const SharedBusMutex* CVantoroDlg::SmbusLock() { return ProgramBusLocks() ? &ProgramBusLocks()->smbus : nullptr; }

// The sensor chip's base and registers.
void CVantoroDlg::InitHwmBase() { m_nHwmBase = hwm::kIndexPort; }

int CVantoroDlg::ReadHwmReg(int index)
{
    WritePort(static_cast<unsigned short>(m_nHwmBase), index);
    return ReadPort(static_cast<unsigned short>(m_nHwmBase + hwm::kDataPortOffset));
}

void CVantoroDlg::WriteHwmReg(int index, int value)
{
    WritePort(static_cast<unsigned short>(m_nHwmBase), index);
    WritePort(static_cast<unsigned short>(m_nHwmBase + hwm::kDataPortOffset), value);
}

void CVantoroDlg::SelectHwmBank(int bank) { WriteHwmReg(hwm::kBankSelect.index, hwm::kBankSelectFlag + bank); }

// Refresh cycle: the cycle's order is hw's, its steps are the dialog's three below.
// The sensor chip's lock is held from the bank-select save to its restore.
void CVantoroDlg::RefreshReadings()
{
    const SharedBusHold isa(IsaLock(), kRefreshLockWaitMs);
    if (!isa.MayProceed())
        return;  // skipped: the readings stay, the next tick tries again
    RunRefreshCycle(*this, *this);
}

void CVantoroDlg::ReadTemperatures()
{
    const SensorReadings r = SensorReader(*this).ReadTemperatures();
    m_nCpuTemp = r.cpuTempC;
    m_nSysTemp = r.sysTempC;
    UpdateData(FALSE);
}

void CVantoroDlg::ReadVoltages()
{
    const SensorReadings r = SensorReader(*this).ReadVoltages();
    m_strMemVolt = r.MemVoltText().c_str();
    m_strCpuVolt = r.CpuVoltText().c_str();
    m_str12Volt = r.Rail12VoltText().c_str();
    // The chipset voltage is the setting read from the voltage-control device, not the chip's.
    m_strChipsetVolt = hwm::VoltText(m_fChipsetVolt).c_str();
    UpdateData(FALSE);
}

void CVantoroDlg::ReadFanSpeeds()
{
    const SensorReadings r = SensorReader(*this).ReadFanSpeeds();
    m_strSysFan = r.sysFan.Text().c_str();
    m_strCpuFan = r.cpuFan.Text().c_str();
    UpdateData(FALSE);
}

// SMBus byte transactions with the voltage-control device. InitSmbBase sets both bases.
void CVantoroDlg::InitSmbBase()
{
    m_nSmbBase = smb::kHostBase;
    InitHwmBase();
}
void CVantoroDlg::SmbWriteByte(int command, int value)
{
    Host(m_nSmbBase).WriteByte(smb::kVoltageDeviceAddress, command, value);
}
int CVantoroDlg::SmbReadByte(int command) { return Host(m_nSmbBase).ReadByte(smb::kVoltageDeviceAddress, command); }

// Voltage settings.
void CVantoroDlg::SetCpuVoltage(int millivolts) { Device(m_nSmbBase).SetCpuVoltage(millivolts); }
void CVantoroDlg::RestoreCpuVoltage() { Device(m_nSmbBase).RestoreCpuVoltage(); }
void CVantoroDlg::SetMemVoltageStep(int code) { Device(m_nSmbBase).SetCode(vdev::kMemField, code); }
void CVantoroDlg::SetChipsetVoltageStep(int code) { Device(m_nSmbBase).SetCode(vdev::kChipsetField, code); }
void CVantoroDlg::ReadChipsetVoltageSetting()
{
    const SharedBusHold smbus(SmbusLock(), kVoltageLockWaitMs);  // read after the wait in any case
    m_fChipsetVolt = Device(m_nSmbBase).ReadChipsetVolts();
}
