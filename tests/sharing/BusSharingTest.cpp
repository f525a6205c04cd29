// The real programs on one board shared between processes: the dialog (Vantoro.exe) and
// the sensors tool, each with the shared stand-in port-driver library in its folder, run
// at once while the dialog takes voltage commands. Every group of accesses that must not
// be split (an index/data pair, a refresh cycle, an SMBus transaction, a read-modify-write
// of a device register) holds no access of the other process, and the device ends as the
// commands alone leave it. Then a lock held by this test, and a lock left abandoned, which
// each program takes and lets go of again.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "hw/PortAccess.h"
#include "hw/SharedBusLock.h"
#include "hw/VoltageControl.h"
#include "res/resource.h"
#include "tests/support/AccessAnalysis.h"
#include "tests/support/SharedBoardFixture.h"

namespace {

using sharedboard::Access;
using sharedboard::Analysis;

// The voltage commands sent to the dialog, and what each asks of the device.
const UINT kCommands[]
    = {ID_MEM_PLUS_006, ID_CPU_1465, ID_CHIPSET_PLUS_003, ID_MEM_PLUS_009, ID_CPU_DEFAULT, ID_CHIPSET_PLUS_009};

// The device's registers after the commands alone, by the same register operations on a
// private copy of the board.
class PrivateBoard : public PortBus {
public:
    PrivateBoard() { sharedboard::Reset(*m_board); }
    bool Grant() override { return true; }
    std::uint8_t In(std::uint16_t port) override { return sharedboard::Apply(*m_board, port, 0, false); }
    void Out(std::uint16_t port, std::uint8_t value) override { sharedboard::Apply(*m_board, port, value, true); }
    void Wait(unsigned) override { }
    const BYTE* Device() const { return m_board->device; }

private:
    std::unique_ptr<sharedboard::Board> m_board {new sharedboard::Board};
};

void ApplyAlone(UINT command, VoltageControl& device)
{
    switch (command) {
    case ID_MEM_PLUS_006:
        device.SetCode(vdev::kMemField, vdev::kMemCodePlus006);
        break;
    case ID_MEM_PLUS_009:
        device.SetCode(vdev::kMemField, vdev::kMemCodePlus009);
        break;
    case ID_CHIPSET_PLUS_003:
        device.SetCode(vdev::kChipsetField, vdev::kChipsetCodePlus003);
        break;
    case ID_CHIPSET_PLUS_009:
        device.SetCode(vdev::kChipsetField, vdev::kChipsetCodePlus009);
        break;
    case ID_CPU_1465:
        device.SetCpuVoltage(1475);
        break;
    case ID_CPU_DEFAULT:
        device.RestoreCpuVoltage();
        break;
    }
}

class BusSharing : public SharedBoardFixture { };

// ---------------------------------------------------------------- the tests

TEST_F(BusSharing, TheDialogAndTheToolNeverCutIntoEachOther)
{
    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);

    Program tool(Exe(L"VantoroSensors.exe"), L"--count 80 --interval 100 --format csv", Output(L"both"));
    ASSERT_TRUE(tool.Started()) << "error " << tool.Error();
    ASSERT_TRUE(WaitUntil([&] { return Lines(tool.Out()) >= 2; }, 60000))
        << "the tool's first reading; its output so far: " << tool.Out() << tool.Err();
    ASSERT_TRUE(tool.Running()) << "the tool ended before the commands";

    const size_t before = ProtocolWritesOf(dialog.Id());
    size_t expected = before;
    for (UINT command : kCommands) {
        ASSERT_TRUE(PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0));
        expected += TransactionsOf(command);
    }
    EXPECT_TRUE(WaitUntil([&] { return ProtocolWritesOf(dialog.Id()) >= expected; }, 60000))
        << "SMBus transactions of the dialog: " << ProtocolWritesOf(dialog.Id()) << " of " << expected;
    const bool overlapped = tool.Running();
    EXPECT_EQ(0, tool.Wait(120000)) << tool.Err();
    EXPECT_EQ(81u, Lines(tool.Out())) << "header and 80 rows; standard error: " << tool.Err();
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);

    const std::vector<Access> log = Log();
    ASSERT_LT(log.size(), size_t(sharedboard::kLogCapacity)) << "the log is full";
    EXPECT_TRUE(overlapped) << "the tool ended before the dialog's commands were done";
    EXPECT_GT(CyclesOf(dialog.Id()), 2u) << "the dialog's refresh cycles during the run";

    Analysis analysis = sharedboard::Analyse(log);
    std::printf("two processes on one board: %s\n", analysis.Summary().c_str());
    EXPECT_EQ(0u, analysis.Split()) << analysis.Summary();
    EXPECT_EQ(8u, analysis.rmws.units.size()) << "two read-modify-writes of each memory or chipset command";

    PrivateBoard alone;
    PortAccess ports(&alone);
    ports.Grant();
    VoltageControl device {SmbusHost(ports)};
    for (UINT command : kCommands)
        ApplyAlone(command, device);
    for (int reg : {0x00, 0x02, 0x10, 0x12, 0x1A})
        EXPECT_EQ(alone.Device()[reg], board->device[reg]) << "device register " << reg;
}

// A bus lock held by another program (this test): the dialog skips its refresh cycles and
// its window stays responsive; the tool waits for the lock, and gives the reading up
// when the lock outlasts its wait.
TEST_F(BusSharing, AHeldLockMakesTheDialogSkipCyclesAndTheToolWait)
{
    SharedBusLocks locks;
    ASSERT_TRUE(locks.isa.Available() && locks.smbus.Available());
    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);

    {
        const SharedBusHold isa(&locks.isa, 10000);
        ASSERT_EQ(SharedBusHold::Outcome::Taken, isa.Result());
        const size_t mark = Logged();
        for (int tick = 0; tick < 6; ++tick) {
            DWORD_PTR result = 0;
            EXPECT_NE(0, SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result))
                << "the dialog's window did not answer within 2 s while the lock was held";
            Sleep(300);
        }
        EXPECT_EQ(0u, AccessesOf(dialog.Id(), mark)) << "the dialog touched the chip while another program held it";
    }
    const size_t released = Logged();
    EXPECT_TRUE(WaitUntil([&] { return CyclesOf(dialog.Id(), released) >= 1; }, 10000))
        << "no refresh cycle of the dialog after the lock was let go";

    {
        auto smbus = std::make_unique<SharedBusHold>(&locks.smbus, 10000);
        ASSERT_EQ(SharedBusHold::Outcome::Taken, smbus->Result());
        Program tool(Exe(L"VantoroSensors.exe"), L"--count 1 --format json", Output(L"waits"));
        ASSERT_TRUE(tool.Started());
        Sleep(700);
        EXPECT_TRUE(tool.Running()) << "the tool did not wait: " << tool.Err();
        EXPECT_EQ(0u, AccessesOf(tool.Id())) << "the tool touched the SMBus while another program held it";
        const size_t letGo = Logged();
        smbus.reset();
        EXPECT_EQ(0, tool.Wait(60000)) << tool.Err();
        EXPECT_EQ(1u, Lines(tool.Out())) << tool.Out() << tool.Err();
        EXPECT_EQ(AccessesOf(tool.Id()), AccessesOf(tool.Id(), letGo))
            << "the tool's accesses began before the release";
    }
    {
        const SharedBusHold smbus(&locks.smbus, 10000);
        Program tool(Exe(L"VantoroSensors.exe"), L"--count 1 --format json", Output(L"gives-up"));
        ASSERT_TRUE(tool.Started());
        EXPECT_EQ(75, tool.Wait(60000)) << tool.Err();
        EXPECT_EQ("", tool.Out()) << "a reading printed without its bus";
        EXPECT_NE(std::string::npos, tool.Err().find("not taken: another program held the SMBus")) << tool.Err();
        EXPECT_EQ(0u, AccessesOf(tool.Id()));
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);
}

// lock_holder takes both locks and ends holding them, which leaves them abandoned.
void LeaveBothLocksAbandoned()
{
    Program holder(Here() + L"\\lock_holder.exe", L"");
    ASSERT_TRUE(holder.Started()) << "error " << holder.Error();
    ASSERT_EQ(0, holder.Wait(60000)) << "the holder did not take both locks";
}

const char* Describe(SharedBusHold::Outcome outcome)
{
    switch (outcome) {
    case SharedBusHold::Outcome::Taken:
        return "taken";
    case SharedBusHold::Outcome::TakenAbandoned:
        return "abandoned: its last holder ended without letting it go";
    case SharedBusHold::Outcome::Uncoordinated:
        return "not to be had";
    case SharedBusHold::Outcome::TimedOut:
        return "still held";
    }
    return "?";
}

// This test, another holder, takes each lock within waitMs and finds it let go: neither
// held nor abandoned.
void ExpectBothLetGo(const SharedBusLocks& locks, DWORD waitMs, const char* after)
{
    const std::pair<const SharedBusMutex*, const char*> buses[]
        = {{&locks.isa, "sensor chip"}, {&locks.smbus, "SMBus"}};
    for (const auto& [mutex, bus] : buses) {
        const SharedBusHold hold(mutex, waitMs);
        EXPECT_EQ(SharedBusHold::Outcome::Taken, hold.Result())
            << after << ", the " << bus << " lock within " << waitMs << " ms: " << Describe(hold.Result());
    }
}

// Locks whose holder ended without letting them go count as taken: the dialog and the
// tool go on reading. And each lets go of a lock it found abandoned once its hold ends:
// the tool's, by the time it has ended; the dialog's, between its refresh cycles, each of
// which holds the sensor chip's lock for a few milliseconds.
TEST_F(BusSharing, AnAbandonedLockCountsAsTaken)
{
    // Open handles keep the mutexes, and so their abandoned state, after the holder ends.
    const SharedBusLocks locks;
    ASSERT_TRUE(locks.isa.Available() && locks.smbus.Available());
    ASSERT_NO_FATAL_FAILURE(LeaveBothLocksAbandoned());

    Program tool(Exe(L"VantoroSensors.exe"), L"--count 2 --interval 100 --format json", Output(L"abandoned"));
    ASSERT_TRUE(tool.Started());
    EXPECT_EQ(0, tool.Wait(60000)) << tool.Err();
    EXPECT_EQ(2u, Lines(tool.Out())) << tool.Out() << tool.Err();
    ExpectBothLetGo(locks, 0, "after the tool's run");

    ASSERT_NO_FATAL_FAILURE(LeaveBothLocksAbandoned());
    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);
    const size_t mark = Logged();
    EXPECT_TRUE(WaitUntil([&] { return CyclesOf(dialog.Id(), mark) >= 2; }, 10000)) << "the dialog's cycles stopped";
    ExpectBothLetGo(locks, 1000, "with the dialog running after its start-up read and two refresh cycles");
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);
}

}  // namespace
