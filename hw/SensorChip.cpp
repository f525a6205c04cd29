/*
 * Turns register operations into port accesses; the selected bank is not remembered, so callers
 * select one first.
 */
#include "hw/SensorChip.h"

int SensorChip::ReadHwmReg(int index)
{
    m_ports->WritePort(IndexPort(), index);
    return m_ports->ReadPort(DataPort());
}

void SensorChip::WriteHwmReg(int index, int value)
{
    m_ports->WritePort(IndexPort(), index);
    m_ports->WritePort(DataPort(), value);
}

// Bank 1 sends 0x4E to the index port, then 0x81 to the data port.
void SensorChip::SelectHwmBank(int bank) { WriteHwmReg(hwm::kBankSelect.index, hwm::kBankSelectFlag + bank); }
