// SMBus Write Byte and Read Byte: exact port writes, waits and the one read.
#include "tests/support/HardwareFixture.h"

namespace {

using Smbus = HardwareFixture;

TEST_F(Smbus, InitSetsBothHardwareBases)
{
    CVantoroDlg fresh;
    fresh.InitSmbBase();
    // The ports in the tests below follow from this base: 0x1C40 starts a transaction, and base +
    // 2, + 3 and + 4 take address, command and data.
    EXPECT_EQ(0x1C40, fresh.m_nSmbBase);
    EXPECT_EQ(0x295, fresh.m_nHwmBase);
}

TEST_F(Smbus, WriteByteSendsAddressCommandDataThenStartsWithWaits)
{
    dlg.SmbWriteByte(0x12, 0x5A);
    // Write Byte of 0x5A to device register 0x12.
    const std::vector<PortEvent> expected = {PortOut(0x1C42, 0x9C), PortWait(10), PortOut(0x1C43, 0x12), PortWait(10),
        PortOut(0x1C44, 0x5A), PortWait(10), PortOut(0x1C40, 0x06), PortWait(50)};
    EXPECT_TRUE(SameEvents(expected, bus.Events()));
    // Beyond the port traffic, the byte must have arrived in the device.
    EXPECT_EQ(0x5A, board.VoltageDevice().Read(0x12));
}

TEST_F(Smbus, ReadByteSendsAddressCommandStartsWaitsThenReadsData)
{
    // The data port is read only after the 50 ms wait, since until completion it still holds its
    // old content.
    board.VoltageDevice().Poke(0x10, 0xA5);
    EXPECT_EQ(0xA5, dlg.SmbReadByte(0x10));
    // Read Byte of device register 0x10.
    const std::vector<PortEvent> expected = {PortOut(0x1C42, 0x9C), PortWait(10), PortOut(0x1C43, 0x10), PortWait(10),
        PortOut(0x1C40, 0x07), PortWait(50), PortIn(0x1C44, 0xA5)};
    EXPECT_TRUE(SameEvents(expected, bus.Events()));
}

TEST_F(Smbus, ReadOfFFIsTwoHundredFiftyFive)
{
    // 0xFF is an ordinary register value and must not come back as -1 from a signed byte.
    board.VoltageDevice().Poke(0x12, 0xFF);
    EXPECT_EQ(255, dlg.SmbReadByte(0x12));
}

TEST_F(Smbus, OnlyTheLowByteOfCommandAndValueReachesTheBus)
{
    // 0x112 is cut to 0x12 and 0x1FF to 0xFF.
    dlg.SmbWriteByte(0x112, 0x1FF);
    EXPECT_TRUE(SameEvents(expect::SmbWrite(0x12, 0xFF), bus.Events()));
}

TEST_F(Smbus, ReadAndWriteSendTheSameAddressByteAndDifferOnlyInProtocol)
{
    dlg.SmbWriteByte(0x02, 9);
    const std::vector<PortEvent> write = bus.Events();
    bus.Clear();
    dlg.SmbReadByte(0x02);
    const std::vector<PortEvent> read = bus.Events();
    // Each port write is followed by its wait, so the start command is event 6 after the three
    // writes of a Write Byte, and event 4 after the two of a Read Byte.
    EXPECT_EQ(write[0], read[0]);
    EXPECT_EQ(PortOut(0x1C40, 6), write[6]);
    EXPECT_EQ(PortOut(0x1C40, 7), read[4]);
}

}  // namespace
