// The simulated board through the program's own operations: plausible readings, the
// voltage choices closing the loop to the sensor readings, and bus behaviour.
#include <cstdlib>
#include "tests/support/HardwareFixture.h"
#include "tests/support/VirtualClock.h"

namespace {

using SimulatedBoard = HardwareFixture;

// atof gives 0 for a text that does not begin with a number, so such a reading fails the range
// checks instead of stopping the test.
double Number(const CString& text) { return std::atof(text); }

TEST_F(SimulatedBoard, RefreshShowsPlausibleReadings)
{
    // RefreshReadings does not read the chipset setting from the board, so it is read once here.
    // The expected "1.24" is the 1.237 V of code 3, rounded to two decimals.
    dlg.ReadChipsetVoltageSetting();
    // Twenty ticks of 500 ms cover 10 s of virtual time, so the ranges must hold while the
    // readings drift, not just at the first refresh.
    for (int tick = 0; tick < 20; ++tick) {
        clock.Advance(500);
        dlg.RefreshReadings();
        SCOPED_TRACE(tick);
        EXPECT_GE(dlg.m_nCpuTemp, 35);
        EXPECT_LE(dlg.m_nCpuTemp, 60);
        EXPECT_GE(dlg.m_nSysTemp, 25);
        EXPECT_LE(dlg.m_nSysTemp, 45);
        EXPECT_STREQ("1.30", dlg.m_strCpuVolt);
        EXPECT_STREQ("2.60", dlg.m_strMemVolt);
        EXPECT_NEAR(12.0, Number(dlg.m_str12Volt), 0.3);
        EXPECT_STREQ("1.24", dlg.m_strChipsetVolt);
        EXPECT_NEAR(3200, Number(dlg.m_strCpuFan), 150);
        EXPECT_NEAR(2100, Number(dlg.m_strSysFan), 150);
    }
}

TEST_F(SimulatedBoard, ReadingsDriftOverTimeButRepeatForTheSameSeed)
{
    // Each call builds its own clock, board and dialog, so two runs share nothing but the seed.
    // The board must be installed before InitializeWinIo, and the bases set before the first
    // refresh.
    auto temperatures = [](std::uint32_t seed) {
        VirtualClock c;
        SimBoard b(c, seed);
        InstallPortBus(&b);
        InitializeWinIo();
        CVantoroDlg d;
        d.InitSmbBase();
        std::vector<int> seen;
        for (int i = 0; i < 240; ++i) {  // two minutes of ticks
            c.Advance(500);
            d.RefreshReadings();
            seen.push_back(d.m_nCpuTemp);
        }
        return seen;
    };
    std::vector<int> a = temperatures(7), b = temperatures(7);
    EXPECT_EQ(a, b);
    // A temperature that never moved would also pass the equality above, so the run must contain
    // at least two different values.
    EXPECT_NE(*std::min_element(a.begin(), a.end()), *std::max_element(a.begin(), a.end()));
}

TEST_F(SimulatedBoard, CpuVoltageChoiceShowsAtTheNextRefresh)
{
    // The expected texts are what the sensor reports, not the voltage asked for: 1350 mV shows as
    // 1.34, not 1.35.
    const std::pair<int, const char*> choices[] = {{1350, "1.34"}, {1450, "1.44"}, {1550, "1.54"}};
    for (auto [millivolts, shown] : choices) {
        dlg.SetCpuVoltage(millivolts);
        dlg.RefreshReadings();
        EXPECT_STREQ(shown, dlg.m_strCpuVolt) << millivolts;
    }
    dlg.RestoreCpuVoltage();
    dlg.RefreshReadings();
    EXPECT_STREQ("1.30", dlg.m_strCpuVolt);
}

TEST_F(SimulatedBoard, MemoryChoiceRaisesTheMemoryReading)
{
    dlg.RefreshReadings();
    const double base = Number(dlg.m_strMemVolt);
    // The codes do not rise with the voltage: 3 is the default and 0 the highest step. Each raise
    // is measured from the same base, so steps must replace one another and not add up, and code 3
    // must lead back to the base. With two-decimal texts the tolerance still tells neighbours
    // apart: a raise of 0.04 passes as 0.03 but not as 0.06.
    const std::pair<int, double> steps[] = {{2, 0.03}, {1, 0.06}, {0, 0.09}, {3, 0.0}};
    for (auto [code, raise] : steps) {
        dlg.SetMemVoltageStep(code);
        dlg.RefreshReadings();
        EXPECT_NEAR(base + raise, Number(dlg.m_strMemVolt), 0.016) << "code " << code;
    }
}

TEST_F(SimulatedBoard, ChipsetSettingReadAtStartUpIsTheOneLastWritten)
{
    dlg.SetChipsetVoltageStep(2);  // +0.06 V
    // The second dialog can learn of the step only from the board's register, as after a real
    // restart. Code 2 stands for 1.299 V, shown as 1.30.
    CVantoroDlg restarted;
    restarted.InitSmbBase();
    restarted.ReadChipsetVoltageSetting();
    restarted.RefreshReadings();
    EXPECT_STREQ("1.30", restarted.m_strChipsetVolt);
}

TEST_F(SimulatedBoard, PortsThatNothingAnswersReadFFAndIgnoreWrites)
{
    // 0x0294 lies just below the sensor's base 0x295 and 0x1C3F just below the SMBus base 0x1C40,
    // so a decoder that is one port too wide fails here.
    for (unsigned port : {0x0000u, 0x0294u, 0x0297u, 0x1C3Fu, 0x1C50u, 0xFFFFu}) {
        board.Out(static_cast<std::uint16_t>(port), 0x12);
        EXPECT_EQ(0xFF, board.In(static_cast<std::uint16_t>(port))) << std::hex << port;
    }
}

TEST_F(SimulatedBoard, SmbusDataRegisterKeepsItsOldContentUntilTheTransactionCompletes)
{
    board.VoltageDevice().Poke(0x12, 0x21);
    board.Out(0x1C44, 0x77);  // old content
    board.Out(0x1C42, 0x9C);
    board.Out(0x1C43, 0x12);
    board.Out(0x1C40, 7);
    // No time has passed since the start command, so the device's 0x21 must not be visible yet.
    EXPECT_EQ(0x77, board.In(0x1C44)) << "read before completion";
    board.Wait(SimSmbusHost::kTransactionMs);
    EXPECT_EQ(0x21, board.In(0x1C44)) << "read after completion";
}

TEST_F(SimulatedBoard, DeviceAtAnotherAddressDoesNotAnswer)
{
    board.VoltageDevice().Poke(0x12, 0x21);
    board.Out(0x1C44, 0x55);
    // The voltage device answers to address byte 0x9C, so 0x9E reaches nobody.
    board.Out(0x1C42, 0x9E);
    board.Out(0x1C43, 0x12);
    board.Out(0x1C40, 7);
    board.Wait(50);
    EXPECT_EQ(0x55, board.In(0x1C44));
    // An unanswered transaction is logged too. The assertion guards the index on the next line.
    ASSERT_EQ(1u, board.Smbus().Log().size());
    EXPECT_FALSE(board.Smbus().Log()[0].answered);
}

TEST_F(SimulatedBoard, SmbusLogKeepsOnlyTheMostRecentTransactionsOfALongRun)
{
    // Register 0x00 written with a running count, far more often than the log keeps.
    const std::size_t writes = SimSmbusHost::kLogLimit * 2 + 5;
    for (std::size_t i = 0; i < writes; ++i) {
        board.Out(0x1C42, 0x9C);
        board.Out(0x1C43, 0x00);
        board.Out(0x1C44, static_cast<std::uint8_t>(i));
        board.Out(0x1C40, 6);
        board.Wait(SimSmbusHost::kTransactionMs);
    }
    const auto& log = board.Smbus().Log();
    EXPECT_LE(log.size(), SimSmbusHost::kLogLimit);
    // The lower bound leaves the log free to drop its older half at once instead of one entry at a
    // time.
    EXPECT_GE(log.size(), SimSmbusHost::kLogLimit / 2);
    ASSERT_FALSE(log.empty());
    // The data byte wraps at 256, so the last count is compared by its low byte.
    EXPECT_EQ(static_cast<int>((writes - 1) & 0xFF), log.back().data) << "the newest transaction is last";
}

}  // namespace
