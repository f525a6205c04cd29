// The SMBus host controller's register block in I/O port space: Write Byte and Read Byte
// transactions, paced by fixed waits after every register write (no status is read, no
// completion polled). A small value object: the port access and the block's base.
#pragma once
#include "hw/PortAccess.h"
#include "hw/SmbusRegisters.h"

class SmbusHost {
public:
    explicit SmbusHost(PortAccess& ports, int base = smb::kHostBase) : m_ports(&ports), m_base(base) { }

    // Write Byte to the device at the 7-bit address: command (its register) and value.
    // Four port writes, 80 ms of waits.
    void WriteByte(int address, int command, int value);
    // Read Byte from the device at the 7-bit address; the data register's byte after the
    // wait, 0 to 255. Three port writes and one read, 70 ms of waits.
    int ReadByte(int address, int command);

private:
    void WriteAndWait(int offset, int value, unsigned waitMs);

    PortAccess* m_ports;
    int m_base;
};
