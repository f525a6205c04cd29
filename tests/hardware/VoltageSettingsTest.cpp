// Voltage settings: each operation's SMBus transactions in order with the register
// values written, and the chipset setting read back at start-up.
#include "tests/support/HardwareFixture.h"
#include <functional>

namespace {

using VoltageSettings = HardwareFixture;
using namespace expect;

// One operation with the registers it finds and the whole traffic it must cause. The second
// argument of SmbRead is the value the device returns, so it has to agree with reg10 or reg12.
struct OperationCase {
    const char* what;
    int reg10, reg12;  // device registers 0x10 and 0x12 before the operation
    std::function<void(CVantoroDlg&)> run;
    std::vector<PortEvent> expected;
};

// The CPU codes written to register 0x02 fit 63 minus the millivolts divided by 25, remainder
// dropped: 1350 / 25 = 54 gives 9, and so do 1360 and 1374, while 1349 / 25 = 53 gives 10. A
// higher voltage therefore has a lower code.
TEST_F(VoltageSettings, EachOperationMakesExactlyItsTransactions)
{
    // Memory uses bits 0 and 1 of registers 0x10 and 0x12, the chipset bits 4 and 5. Each change
    // clears its field in 0x10 and puts the code into the same field of 0x12, keeping the other
    // bits. Memory code 1 on 0xFF: 0xFF & 0xFC = 0xFC, then 0xFC | 1 = 0xFD. Chipset code 1 on
    // 0xFF: 0xFF & 0xCF = 0xCF, then 0xCF | 0x10 = 0xDF. Starting from 0xFF, 0x00 and mixed values
    // shows both that old field bits go and that neighbours stay.
    const OperationCase cases[] = {
        {"CPU 1350 mV", 0x33, 0x33, [](CVantoroDlg& d) { d.SetCpuVoltage(1350); },
            Join({SmbWrite(0x02, 9), SmbWrite(0x00, 0x80), SmbWrite(0x00, 0x02)})},
        {"CPU 1550 mV", 0x33, 0x33, [](CVantoroDlg& d) { d.SetCpuVoltage(1550); },
            Join({SmbWrite(0x02, 1), SmbWrite(0x00, 0x80), SmbWrite(0x00, 0x02)})},
        {"CPU 1360 mV truncates", 0, 0, [](CVantoroDlg& d) { d.SetCpuVoltage(1360); },
            Join({SmbWrite(0x02, 9), SmbWrite(0x00, 0x80), SmbWrite(0x00, 0x02)})},
        {"CPU 1374 mV truncates", 0, 0, [](CVantoroDlg& d) { d.SetCpuVoltage(1374); },
            Join({SmbWrite(0x02, 9), SmbWrite(0x00, 0x80), SmbWrite(0x00, 0x02)})},
        {"CPU 1349 mV truncates", 0, 0, [](CVantoroDlg& d) { d.SetCpuVoltage(1349); },
            Join({SmbWrite(0x02, 10), SmbWrite(0x00, 0x80), SmbWrite(0x00, 0x02)})},
        {"CPU default", 0x33, 0x33, [](CVantoroDlg& d) { d.RestoreCpuVoltage(); }, SmbWrite(0x00, 0x00)},
        {"memory +0.06 V (code 1) on FF", 0xFF, 0xFF, [](CVantoroDlg& d) { d.SetMemVoltageStep(1); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0xFF), SmbWrite(0x10, 0xFC), SmbRead(0x12, 0xFF),
                SmbWrite(0x12, 0xFD)})},
        {"memory +0.03 V (code 2) on FF", 0xFF, 0xFF, [](CVantoroDlg& d) { d.SetMemVoltageStep(2); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0xFF), SmbWrite(0x10, 0xFC), SmbRead(0x12, 0xFF),
                SmbWrite(0x12, 0xFE)})},
        {"memory default (code 3) keeps other bits", 0x00, 0x30, [](CVantoroDlg& d) { d.SetMemVoltageStep(3); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0x00), SmbWrite(0x10, 0x00), SmbRead(0x12, 0x30),
                SmbWrite(0x12, 0x33)})},
        {"memory +0.09 V (code 0)", 0x33, 0x33, [](CVantoroDlg& d) { d.SetMemVoltageStep(0); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0x33), SmbWrite(0x10, 0x30), SmbRead(0x12, 0x33),
                SmbWrite(0x12, 0x30)})},
        {"chipset +0.03 V (code 1) on FF", 0xFF, 0xFF, [](CVantoroDlg& d) { d.SetChipsetVoltageStep(1); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0xFF), SmbWrite(0x10, 0xCF), SmbRead(0x12, 0xFF),
                SmbWrite(0x12, 0xDF)})},
        {"chipset +0.06 V (code 2)", 0x33, 0x33, [](CVantoroDlg& d) { d.SetChipsetVoltageStep(2); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0x33), SmbWrite(0x10, 0x03), SmbRead(0x12, 0x33),
                SmbWrite(0x12, 0x23)})},
        {"chipset default (code 3)", 0x00, 0x00, [](CVantoroDlg& d) { d.SetChipsetVoltageStep(3); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0x00), SmbWrite(0x10, 0x00), SmbRead(0x12, 0x00),
                SmbWrite(0x12, 0x30)})},
        {"chipset code out of range leaves the field 00", 0xFF, 0xFF,
            [](CVantoroDlg& d) { d.SetChipsetVoltageStep(7); },
            Join({SmbWrite(0x1A, 0x00), SmbRead(0x10, 0xFF), SmbWrite(0x10, 0xCF), SmbRead(0x12, 0xFF),
                SmbWrite(0x12, 0xCF)})},
        {"chipset read at start-up", 0x33, 0x20, [](CVantoroDlg& d) { d.ReadChipsetVoltageSetting(); },
            SmbRead(0x12, 0x20)},
    };
    for (const OperationCase& c : cases) {
        // Both registers are set anew, since the operation before may have changed them. The bus
        // is cleared last, so the list holds this operation's traffic alone.
        board.VoltageDevice().Poke(0x10, static_cast<std::uint8_t>(c.reg10));
        board.VoltageDevice().Poke(0x12, static_cast<std::uint8_t>(c.reg12));
        bus.Clear();
        c.run(dlg);
        EXPECT_TRUE(SameEvents(c.expected, bus.Events())) << c.what;
    }
}

TEST_F(VoltageSettings, ChipsetSettingReadAtStartUpMapsEveryCode)
{
    // Bits 4 and 5 alone decide: 0xCF has them at 00 and reads like 0x00, and 0xE5 has them at 10
    // and reads like 0x20. The voltages do not follow the code's order; 00 is the highest and 11
    // the lowest.
    const std::pair<int, float> cases[] = {{0x00, 1.329f}, {0x10, 1.267f}, {0x20, 1.299f}, {0x30, 1.237f},
        {0xCF, 1.329f}, {0x3F, 1.237f}, {0xFF, 1.237f}, {0xE5, 1.299f}};
    for (auto [reg12, volts] : cases) {
        board.VoltageDevice().Poke(0x12, static_cast<std::uint8_t>(reg12));
        // Neighbouring cases can expect the same voltage, as 0x3F and 0xFF do, so a value left
        // from the case before must not pass for a new reading.
        dlg.m_fChipsetVolt = 0.0f;
        dlg.ReadChipsetVoltageSetting();
        EXPECT_EQ(volts, dlg.m_fChipsetVolt) << "register 0x12 = " << reg12;
    }
}

TEST_F(VoltageSettings, ChipsetWriteAndStartUpReadUseOnePairing)
{
    // Writing and reading back must agree on what each code means: code 1 sets the field to 0x10,
    // which the start-up read has to turn into 1.267 V. If one side's table changed alone, the
    // program would show a wrong chipset voltage after a restart.
    const std::pair<int, float> choices[] = {{3, 1.237f}, {1, 1.267f}, {2, 1.299f}, {0, 1.329f}};
    for (auto [code, volts] : choices) {
        dlg.SetChipsetVoltageStep(code);
        CVantoroDlg next;  // the program started again on the same board
        next.InitSmbBase();
        next.ReadChipsetVoltageSetting();
        EXPECT_EQ(volts, next.m_fChipsetVolt) << "code " << code;
    }
}

TEST_F(VoltageSettings, NothingReachesTheBusAfterARefusedGrant)
{
    // This bus passes traffic to the same board but refuses the port grant. It has to be installed
    // before InitializeWinIo, which asks the installed bus.
    RecordingBus refusing(&board, false);
    InstallPortBus(&refusing);
    ASSERT_FALSE(InitializeWinIo());
    CVantoroDlg unset;  // start-up stopped before the bases were set
    // With the bases unset, each operation must return before its first port access, the read as
    // well as the writes.
    unset.SetCpuVoltage(1350);
    unset.RestoreCpuVoltage();
    unset.SetMemVoltageStep(1);
    unset.SetChipsetVoltageStep(2);
    unset.ReadChipsetVoltageSetting();
    EXPECT_TRUE(SameEvents({}, refusing.Events()));
    // The board's own log is checked too, in case an access went round the recording bus.
    EXPECT_EQ(0u, board.Smbus().Log().size());
    // A single Write Byte would take 10 + 10 + 10 + 50 = 80 ms of virtual time, so a clock still
    // at 0 shows that none was even begun.
    EXPECT_EQ(0u, clock.NowMs()) << "no wait may pass either";
}

}  // namespace
