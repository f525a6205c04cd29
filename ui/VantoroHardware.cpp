// The main dialog's hardware members, each a forward onto the window-free classes of hw/,
// on the program's port access and the dialog's own base addresses. The refresh steps
// then put what they read into the display fields and push them to the controls. The
// refresh cycle and the start-up chipset read each hold their bus's machine-wide lock.
#include "ui/VantoroDlg.h"
#include "hw/PortIo.h"
#include "hw/SensorReader.h"
#include "hw/VoltageControl.h"

namespace {
SensorChip Chip(int hwmBase) { return SensorChip(ProgramPorts(), hwmBase); }
SmbusHost Host(int smbBase) { return SmbusHost(ProgramPorts(), smbBase); }
VoltageControl Device(int smbBase) { return VoltageControl(Host(smbBase)); }
}  // namespace

// The program's machine-wide bus locks; null when it installed none.
const SharedBusMutex* CVantoroDlg::IsaLock() { return ProgramBusLocks() ? &ProgramBusLocks()->isa : nullptr; }
const SharedBusMutex* CVantoroDlg::SmbusLock() { return ProgramBusLocks() ? &ProgramBusLocks()->smbus : nullptr; }

// The sensor chip's base.
void CVantoroDlg::InitHwmBase() { m_nHwmBase = hwm::kIndexPort; }

// Refresh cycle: the cycle's order is hw's, its steps are the dialog's three below.
// The sensor chip's lock is held from the bank-select save to its restore.
void CVantoroDlg::RefreshReadings()
{
    const SharedBusHold isa(IsaLock(), kRefreshLockWaitMs);
    if (!isa.MayProceed())
        return;  // skipped: the readings stay, the next tick tries again
    RunRefreshCycle(Chip(m_nHwmBase), *this);
}

void CVantoroDlg::ReadTemperatures()
{
    const SensorReadings r = SensorReader(Chip(m_nHwmBase)).ReadTemperatures();
    m_nCpuTemp = r.cpuTempC;
    m_nSysTemp = r.sysTempC;
    UpdateData(FALSE);
}

void CVantoroDlg::ReadVoltages()
{
    const SensorReadings r = SensorReader(Chip(m_nHwmBase)).ReadVoltages();
    m_strMemVolt = r.MemVoltText().c_str();
    m_strCpuVolt = r.CpuVoltText().c_str();
    m_str12Volt = r.Rail12VoltText().c_str();
    // The chipset voltage is the setting read from the voltage-control device, not the chip's.
    m_strChipsetVolt = hwm::VoltText(m_fChipsetVolt).c_str();
    UpdateData(FALSE);
}

void CVantoroDlg::ReadFanSpeeds()
{
    const SensorReadings r = SensorReader(Chip(m_nHwmBase)).ReadFanSpeeds();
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
