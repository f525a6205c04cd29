// Sensor chip register access: index write, then the data byte, through the port pair.
// The current index is never cached; every access writes it again.
#include "ui/VantoroDlg.h"
#include "hw/PortIo.h"
#include "hw/SensorRegisters.h"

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

void CVantoroDlg::SelectHwmBank(int bank)
{
    WriteHwmReg(hwm::kRegBankSelect, hwm::kBankSelectFlag + bank);
}
