#include "hw/SensorChip.h"

int SensorChip::Read(int index)
{
    m_ports->Write(IndexPort(), index);
    return m_ports->Read(DataPort());
}

void SensorChip::Write(int index, int value)
{
    m_ports->Write(IndexPort(), index);
    m_ports->Write(DataPort(), value);
}

void SensorChip::SelectBank(int bank) { Write(hwm::kBankSelect.index, hwm::kBankSelectFlag + bank); }
