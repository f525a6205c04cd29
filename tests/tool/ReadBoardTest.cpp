// One reading of the board as the tool takes it (tool/ReadBoard.h), on the recording bus:
// its port traffic against the main dialog's, its values against the dialog's texts for
// every byte of every register, and a reading not taken: the bus another program held
// past the wait, or none when the wait was cancelled.
#include <string>
#include "tests/support/BusLockHolder.h"
#include "tests/support/HardwareFixture.h"
#include "tool/ReadBoard.h"

namespace {

class ReadBoardTest : public HardwareFixture {
protected:
    PortAccess ports {&bus};

    void SetUp() override
    {
        HardwareFixture::SetUp();
        ASSERT_TRUE(ports.Grant());
    }

    void PinTypicalBoard() { typical::PinBoard(board); }
};

// One reading on the typical board: the chipset setting (Read Byte of register 0x12), then
// one refresh cycle.
std::vector<PortEvent> TypicalReading() { return expect::Join({expect::SmbRead(0x12, 0x13), typical::RefreshCycle()}); }

TEST_F(ReadBoardTest, OneReadingIsTheDialogsChipsetReadAndRefreshCycleExactly)
{
    PinTypicalBoard();
    ReadBoard(ports);
    const std::vector<PortEvent> tool = bus.Events();
    EXPECT_TRUE(SameEvents(TypicalReading(), tool));

    bus.Clear();
    dlg.ReadChipsetVoltageSetting();
    dlg.RefreshReadings();
    EXPECT_TRUE(SameEvents(bus.Events(), tool)) << "the dialog's start-up read and refresh cycle";
}

std::string FanNumberOrText(const hwm::FanSpeed& fan)
{
    return fan.state == hwm::FanSpeed::Turning ? std::to_string(fan.rpm) : fan.Text();
}

TEST_F(ReadBoardTest, EveryByteOfEveryRegisterGivesTheValuesTheDialogShows)
{
    const std::pair<int, int> registers[] = {
        {1, 0x50}, {0, 0x20}, {0, 0x22}, {0, 0x24}, {0, 0x27}, {0, 0x28}, {0, 0x29}, {0, 0x47}, {0, 0x5D}, {-1, 0x12}};
    for (auto [bank, reg] : registers) {
        for (int value = 0; value <= 255; ++value) {
            SCOPED_TRACE(testing::Message() << "register " << std::hex << reg << " = " << value);
            PinAll(0x80);
            board.VoltageDevice().Poke(0x12, 0x33);
            if (bank < 0)
                board.VoltageDevice().Poke(0x12, static_cast<std::uint8_t>(value));  // the device's codes
            else
                Pin(reg, value, bank);
            dlg.ReadChipsetVoltageSetting();
            dlg.RefreshReadings();
            const SensorReadings r = ReadBoard(ports);
            EXPECT_EQ(dlg.m_nCpuTemp, r.cpuTempC);
            EXPECT_EQ(dlg.m_nSysTemp, r.sysTempC);
            EXPECT_STREQ(dlg.m_strCpuVolt, r.CpuVoltText().c_str());
            EXPECT_STREQ(dlg.m_strMemVolt, r.MemVoltText().c_str());
            EXPECT_STREQ(dlg.m_str12Volt, r.Rail12VoltText().c_str());
            EXPECT_STREQ(dlg.m_strChipsetVolt, r.ChipsetVoltText().c_str());
            EXPECT_STREQ(dlg.m_strCpuFan, FanNumberOrText(r.cpuFan).c_str());
            EXPECT_STREQ(dlg.m_strSysFan, FanNumberOrText(r.sysFan).c_str());
        }
    }
}

// A bus another program keeps past the wait is named; a cancelled wait names none; a free
// bus gives the reading.
TEST_F(ReadBoardTest, AReadingNotTakenNamesTheBusHeldOrNoneWhenCancelled)
{
    PinTypicalBoard();
    const std::string isaName = TestLockName("isa"), smbusName = TestLockName("smbus");
    const SharedBusLocks locks(isaName.c_str(), smbusName.c_str());
    const HANDLE cancelled = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    const struct {
        const std::string& held;
        HANDLE cancel;
        HeldBus named;
    } cases[] = {
        {smbusName, nullptr, HeldBus::Smbus},
        {isaName, nullptr, HeldBus::SensorChip},
        {smbusName, cancelled, HeldBus::None},
        {isaName, cancelled, HeldBus::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held + (c.cancel ? ", cancelled" : ""));
        BusLockHolder other(c.held.c_str(), BusLockHolder::Hold);
        const BoardReading reading = ReadBoard(ports, &locks, c.cancel);
        EXPECT_FALSE(reading.taken);
        EXPECT_EQ(c.named, reading.heldBus);
    }
    CloseHandle(cancelled);
    const BoardReading reading = ReadBoard(ports, &locks);
    EXPECT_TRUE(reading.taken);
    EXPECT_EQ(HeldBus::None, reading.heldBus);
    EXPECT_EQ(47, reading.readings.cpuTempC) << "the typical board's CPU temperature";
}

}  // namespace
