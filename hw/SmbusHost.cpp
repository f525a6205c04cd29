#include "hw/SmbusHost.h"

namespace {
// The address register's byte: the 7-bit address shifted left, read/write bit clear for
// both directions (the protocol code alone tells them apart).
int AddressByte(int address) { return address << 1; }
}  // namespace

void SmbusHost::WriteAndWait(int offset, int value, unsigned waitMs)
{
    m_ports->WritePort(static_cast<unsigned short>(m_base + offset), value);
    m_ports->Wait(waitMs);
}

void SmbusHost::WriteByte(int address, int command, int value)
{
    WriteAndWait(smb::kAddressOffset, AddressByte(address), smb::kRegisterWaitMs);
    WriteAndWait(smb::kCommandOffset, command, smb::kRegisterWaitMs);
    WriteAndWait(smb::kDataOffset, value, smb::kRegisterWaitMs);
    WriteAndWait(smb::kProtocolOffset, smb::kProtocolWriteByte, smb::kTransactionWaitMs);
}

int SmbusHost::ReadByte(int address, int command)
{
    WriteAndWait(smb::kAddressOffset, AddressByte(address), smb::kRegisterWaitMs);
    WriteAndWait(smb::kCommandOffset, command, smb::kRegisterWaitMs);
    WriteAndWait(smb::kProtocolOffset, smb::kProtocolReadByte, smb::kTransactionWaitMs);
    return m_ports->ReadPort(static_cast<unsigned short>(m_base + smb::kDataOffset));
}
