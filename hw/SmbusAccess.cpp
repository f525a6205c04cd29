// SMBus Write Byte and Read Byte with the voltage-control device, through the host
// controller's register block, paced by fixed waits (no status is read).
#include "ui/VantoroDlg.h"
#include "hw/PortIo.h"
#include "hw/SmbusRegisters.h"

namespace {
void WriteAndWait(int port, int value, unsigned waitMs)
{
    WritePort(static_cast<unsigned short>(port), value);
    PortSleep(waitMs);
}
}

void CVantoroDlg::InitSmbBase()
{
    m_nSmbBase = smb::kHostBase;
    InitHwmBase();
}

void CVantoroDlg::SmbWriteByte(int command, int value)
{
    WriteAndWait(m_nSmbBase + smb::kAddressOffset, smb::kVoltageDeviceAddressByte, smb::kRegisterWaitMs);
    WriteAndWait(m_nSmbBase + smb::kCommandOffset, command, smb::kRegisterWaitMs);
    WriteAndWait(m_nSmbBase + smb::kDataOffset, value, smb::kRegisterWaitMs);
    WriteAndWait(m_nSmbBase + smb::kProtocolOffset, smb::kProtocolWriteByte, smb::kTransactionWaitMs);
}

int CVantoroDlg::SmbReadByte(int command)
{
    WriteAndWait(m_nSmbBase + smb::kAddressOffset, smb::kVoltageDeviceAddressByte, smb::kRegisterWaitMs);
    WriteAndWait(m_nSmbBase + smb::kCommandOffset, command, smb::kRegisterWaitMs);
    WriteAndWait(m_nSmbBase + smb::kProtocolOffset, smb::kProtocolReadByte, smb::kTransactionWaitMs);
    return ReadPort(static_cast<unsigned short>(m_nSmbBase + smb::kDataOffset));
}
