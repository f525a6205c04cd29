// The machine-wide bus locks in one process, under names of the test's own: what a wait
// for a free, held, abandoned or unobtainable lock gives, and what the main dialog does
// with each: a refresh cycle skipped when its lock stays taken, a voltage command never
// dropped, and the port traffic of both unchanged by the locks.
#include <string>
#include "hw/SharedBusLock.h"
#include "res/resource.h"
#include "tests/support/BusLockHolder.h"
#include "tests/support/HardwareFixture.h"

namespace {

using Outcome = SharedBusHold::Outcome;

// Names no other test or program uses.
std::string TestName(const char* what)
{
    return std::string("Local\\VantoroTestBusLock-") + what + "-" + std::to_string(GetCurrentProcessId());
}

TEST(SharedBusLock, AWaitGivesTakenTimedOutAbandonedOrUncoordinated)
{
    const std::string name = TestName("outcomes");
    SharedBusMutex mutex(name.c_str());
    ASSERT_TRUE(mutex.Available());
    {
        SharedBusHold hold(&mutex, 0);
        EXPECT_EQ(Outcome::Taken, hold.Result()) << "a free lock";
        EXPECT_TRUE(hold.MayProceed());
    }
    {
        BusLockHolder other(name.c_str(), BusLockHolder::Hold);
        SharedBusHold hold(&mutex, 100);
        EXPECT_EQ(Outcome::TimedOut, hold.Result()) << "a lock held by another";
        EXPECT_FALSE(hold.MayProceed());
    }
    {
        SharedBusHold hold(&mutex, 0);
        EXPECT_EQ(Outcome::Taken, hold.Result()) << "the other let go";
    }
    {
        BusLockHolder other(name.c_str(), BusLockHolder::Abandon);
        SharedBusHold hold(&mutex, 1000);
        EXPECT_EQ(Outcome::TakenAbandoned, hold.Result()) << "a holder that ended holding it";
        EXPECT_TRUE(hold.MayProceed());
    }
    {
        SharedBusHold hold(nullptr, 0);
        EXPECT_EQ(Outcome::Uncoordinated, hold.Result()) << "no lock installed";
        EXPECT_TRUE(hold.MayProceed());
    }
    // A name already given to an object of another kind: no mutex can be had.
    const std::string eventName = TestName("event");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(nullptr, event);
    SharedBusMutex unobtainable(eventName.c_str());
    EXPECT_FALSE(unobtainable.Available());
    SharedBusHold hold(&unobtainable, 0);
    EXPECT_EQ(Outcome::Uncoordinated, hold.Result()) << "a mutex that cannot be created or opened";
    EXPECT_TRUE(hold.MayProceed());
    CloseHandle(event);
}

// A hold that found its lock abandoned took it over, and lets it go when it ends, as any
// hold does: the next holder, on another thread, has it at once, neither held nor
// abandoned any more.
TEST(SharedBusLock, AHoldThatFoundItsLockAbandonedLetsItGoWhenItEnds)
{
    const std::string name = TestName("let-go");
    SharedBusMutex mutex(name.c_str());
    ASSERT_TRUE(mutex.Available());
    {
        BusLockHolder ended(name.c_str(), BusLockHolder::Abandon);
        SharedBusHold hold(&mutex, 1000);
        ASSERT_EQ(Outcome::TakenAbandoned, hold.Result());
    }
    BusLockHolder next(name.c_str(), BusLockHolder::Hold, 0);
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), next.Waited())
        << "the next holder's wait of 0 ms gave " << next.Waited() << " (0x80: still abandoned, 0x102: still held)";
}

class DialogBusLocks : public HardwareFixture {
protected:
    const std::string isaName = TestName("isa"), smbusName = TestName("smbus");
    SharedBusLocks locks {isaName.c_str(), smbusName.c_str()};

    void SetUp() override
    {
        HardwareFixture::SetUp();
        typical::PinBoard(board);
        InstallBusLocks(&locks);
    }
    void TearDown() override
    {
        InstallBusLocks(nullptr);
        HardwareFixture::TearDown();
    }
};

TEST_F(DialogBusLocks, ARefreshCycleWhoseLockStaysTakenIsSkippedAndTheNextTickRuns)
{
    dlg.RefreshReadings();
    const CString shown = dlg.m_strCpuVolt;
    EXPECT_TRUE(SameEvents(typical::RefreshCycle(), bus.Events())) << "the lock changes no access";
    bus.Clear();
    Pin(0x20, 100);  // a reading that would change if the cycle ran
    {
        BusLockHolder other(isaName.c_str(), BusLockHolder::Hold);
        dlg.RefreshReadings();
        EXPECT_TRUE(SameEvents({}, bus.Events())) << "a skipped cycle touches no port";
        EXPECT_STREQ(shown, dlg.m_strCpuVolt) << "the readings stay";
    }
    dlg.RefreshReadings();
    EXPECT_STRNE(shown, dlg.m_strCpuVolt) << "the next tick ran the cycle";
}

TEST_F(DialogBusLocks, AVoltageCommandWaitsForItsLockAndGoesOutEvenWhenItStaysTaken)
{
    const std::vector<PortEvent> expected = expect::Join({expect::SmbWrite(0x1A, 0x00), expect::SmbRead(0x10, 0x33),
        expect::SmbWrite(0x10, 0x30), expect::SmbRead(0x12, 0x13), expect::SmbWrite(0x12, 0x11)});
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "the SMBus lock held by another throughout" : "the lock free");
        board.VoltageDevice().Poke(0x10, 0x33);
        board.VoltageDevice().Poke(0x12, 0x13);
        bus.Clear();
        std::unique_ptr<BusLockHolder> other;
        if (held)
            other.reset(new BusLockHolder(smbusName.c_str(), BusLockHolder::Hold));
        const DWORD start = GetTickCount();
        dlg.OnVoltageChoice(ID_MEM_PLUS_006);
        const DWORD took = GetTickCount() - start;
        EXPECT_TRUE(SameEvents(expected, bus.Events()));
        if (held) {
            EXPECT_GE(took, CVantoroDlg::kVoltageLockWaitMs - 20) << "the command did not wait for the bus";
        }
    }
}

}  // namespace
