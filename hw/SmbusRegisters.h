// SMBus host controller of the board: an I/O register block, and the voltage-control
// device on the bus. Transactions are paced by fixed waits, never by status polling.
#pragma once

namespace smb {

constexpr int kHostBase = 0x1C40;  // I/O base of the host controller's register block

constexpr int kRegisterBlockSize = 16;  // I/O ports the register block spans from the base

// Register offsets from the base, 8 bits each.
constexpr int kProtocolOffset = 0;  // writing a protocol code starts the transaction
constexpr int kStatusOffset = 1;    // host status bits below; the program paces by waits and never reads it
constexpr int kAddressOffset = 2;   // target address byte: 7-bit address << 1, R/W bit clear
constexpr int kCommandOffset = 3;   // command byte: the device register number
constexpr int kDataOffset = 4;      // data byte sent (write) or received (read)

// Host status register bits.
constexpr int kStatusBusy = 0x01;   // a transaction is under way
constexpr int kStatusDone = 0x02;   // the last transaction completed and a device acknowledged
constexpr int kStatusNoAck = 0x04;  // the last transaction ended with no device answering its address

constexpr int kProtocolWriteByte = 6;  // SMBus Write Byte (write byte data)
constexpr int kProtocolReadByte = 7;   // SMBus Read Byte (read byte data)

constexpr int kVoltageDeviceAddress = 0x4E;                            // 7-bit address
constexpr int kVoltageDeviceAddressByte = kVoltageDeviceAddress << 1;  // 0x9C, for both directions

// Fixed waits, milliseconds.
constexpr unsigned kRegisterWaitMs = 10;     // after each address, command and data write
constexpr unsigned kTransactionWaitMs = 50;  // after the protocol write starts the transaction

}  // namespace smb
