// The refresh cycle: its exact port traffic, the bank-select save and restore, the
// conversions of every register, and well-formed texts for every possible byte.
#include "tests/support/HardwareFixture.h"
#include <regex>

namespace {

using RefreshCycle = HardwareFixture;

// Register bytes of a typical board for the traffic tests.
struct Registers {
    // The traffic test fills these by position, so their order must match its initialiser.
    int bank, cpuTemp, sysTemp, mem, cpu, rail12, divisor, extra, sysFan, cpuFan;
};

TEST_F(RefreshCycle, MakesThirtySixPortAccessesInOrderWithoutWaiting)
{
    // The values all differ, so a read from the wrong register changes the recorded traffic.
    // Divisor byte 0x90 holds system field 10 (divide by 4) and CPU field 01 (divide by 2).
    const Registers r {0x80, 47, 31, 164, 84, 115, 0x90, 0x00, 161, 211};
    SetBankSelect(r.bank);
    // The CPU temperature is in bank 1; the other registers pinned here are in bank 0.
    Pin(0x50, r.cpuTemp, 1);
    Pin(0x27, r.sysTemp);
    Pin(0x22, r.mem);
    Pin(0x20, r.cpu);
    Pin(0x24, r.rail12);
    Pin(0x47, r.divisor);
    Pin(0x5D, r.extra);
    Pin(0x28, r.sysFan);
    Pin(0x29, r.cpuFan);

    dlg.RefreshReadings();

    // One cycle: save bank, temperatures, voltages, fans, restore bank.
    using namespace expect;
    // The 18 entries make 36 events, two apiece. Registers 0x47 and 0x5D appear twice because each
    // fan's reading fetches its divisor afresh. Bank 0 is selected again before each group even
    // when it is already current, so dropping a select that looks redundant fails this test.
    const auto expected = Join({
        HwmRead(0x4E, r.bank),
        Bank(1),
        HwmRead(0x50, r.cpuTemp),
        Bank(0),
        HwmRead(0x27, r.sysTemp),
        Bank(0),
        HwmRead(0x22, r.mem),
        Bank(0),
        HwmRead(0x20, r.cpu),
        HwmRead(0x24, r.rail12),
        Bank(0),
        HwmRead(0x47, r.divisor),
        HwmRead(0x5D, r.extra),
        HwmRead(0x28, r.sysFan),
        HwmRead(0x47, r.divisor),
        HwmRead(0x5D, r.extra),
        HwmRead(0x29, r.cpuFan),
        HwmWrite(0x4E, r.bank),
    });
    ASSERT_EQ(36u, expected.size());
    EXPECT_TRUE(SameEvents(expected, bus.Events()));
}

TEST_F(RefreshCycle, RestoresTheBankSelectByteExactlyAsRead)
{
    // 0x00 and 0x01 are values the cycle selects itself; the others carry further bits, which
    // would be lost if only a bank number were saved.
    for (int found : {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF}) {
        SetBankSelect(found);
        // Leaves only this cycle's traffic, so the last event below is its final write.
        bus.Clear();
        dlg.RefreshReadings();
        EXPECT_EQ(found, board.Sensor().BankSelect()) << "bank select found as " << found;
        const PortEvent last = bus.Events().back();
        // The saved byte must go out through data port 0x296 as the very last access. A later
        // access could run in the wrong bank.
        EXPECT_EQ(PortOut(0x296, found), last) << Describe(last);
    }
}

TEST_F(RefreshCycle, EveryRegisterAtFFGivesTheTopOfEachScale)
{
    PinAll(0xFF);
    SetBankSelect(0xFF);
    // The chipset voltage has no register in the cycle; its text comes from this member.
    dlg.m_fChipsetVolt = 1.237f;
    dlg.RefreshReadings();
    EXPECT_EQ(255, dlg.m_nCpuTemp);
    EXPECT_EQ(255, dlg.m_nSysTemp);
    EXPECT_STREQ("4.08", dlg.m_strCpuVolt);
    // The memory scale sits slightly below the CPU scale: byte 255 shows 4.06 against 4.08, and
    // byte 0 shows -0.02 against 0.00.
    EXPECT_STREQ("4.06", dlg.m_strMemVolt);
    EXPECT_STREQ("26.93", dlg.m_str12Volt);
    // Count 255 is above the stop limit of 224, so both fans show the stopped text and the divisor
    // does not matter.
    EXPECT_STREQ("停止", dlg.m_strCpuFan);
    EXPECT_STREQ("停止", dlg.m_strSysFan);
    EXPECT_EQ(0xFF, board.Sensor().BankSelect());
}

// Which display field a case looks at.
enum Field { CpuTemp, SysTemp, CpuVolt, MemVolt, Rail12, SysFan, CpuFan };

// Registers a case does not list read as 0, because the test pins them all to 0x00 first.
struct ConversionCase {
    const char* what;
    std::vector<std::pair<int, int>> bank0;  // register, byte
    int cpuTempByte;                         // register 0x50 in bank 1
    Field field;
    const char* shown;
};

// Turns numbers and texts alike into strings, so one comparison serves every case in the table.
std::string FieldText(CVantoroDlg& d, Field f)
{
    switch (f) {
    case CpuTemp:
        return std::to_string(d.m_nCpuTemp);
    case SysTemp:
        return std::to_string(d.m_nSysTemp);
    case CpuVolt:
        return (const char*)d.m_strCpuVolt;
    case MemVolt:
        return (const char*)d.m_strMemVolt;
    case Rail12:
        return (const char*)d.m_str12Volt;
    case SysFan:
        return (const char*)d.m_strSysFan;
    case CpuFan:
        return (const char*)d.m_strCpuFan;
    }
    return "";
}

// Fan speed is 1350000 / (count * divisor), cut to a whole number: 223 * 8 = 1784 gives 756.7,
// shown as 756. The system field is the top two bits of 0x47 and the CPU field the two below; 00,
// 01, 10 and 11 mean 1, 2, 4 and 8. Extra bits 0x40 (system) and 0x20 (CPU) in 0x5D change that
// mapping, so field 11 then means 2. Where one fan must ignore the other's registers, the other's
// bytes are set to values that would show a different text.
const ConversionCase kConversions[] = {
    {"temperature byte is unsigned", {}, 0xFB, CpuTemp, "251"},
    {"system temperature", {{0x27, 0xFB}}, 0, SysTemp, "251"},
    {"memory count 0", {{0x22, 0}}, 0, MemVolt, "-0.02"},
    {"memory count 1", {{0x22, 1}}, 0, MemVolt, "-0.01"},
    {"memory count 160", {{0x22, 160}}, 0, MemVolt, "2.54"},
    {"CPU count 90", {{0x20, 90}}, 0, CpuVolt, "1.44"},
    {"CPU count 0", {{0x20, 0}}, 0, CpuVolt, "0.00"},
    {"+12 V count 113", {{0x24, 113}}, 0, Rail12, "11.93"},
    {"+12 V count 114", {{0x24, 114}}, 0, Rail12, "12.04"},
    {"+12 V count 0", {{0x24, 0}}, 0, Rail12, "0.00"},
    {"fan count 224 stops", {{0x47, 0x00}, {0x28, 224}}, 0, SysFan, "停止"},
    {"fan count 223, divisor 1", {{0x47, 0x00}, {0x28, 223}}, 0, SysFan, "6053"},
    {"fan count 223, divisor 8", {{0x47, 0xC0}, {0x5D, 0x00}, {0x28, 223}}, 0, SysFan, "756"},
    {"fan count 135, divisor 2", {{0x47, 0x40}, {0x28, 135}}, 0, SysFan, "5000"},
    {"fan count 1, divisor 1", {{0x47, 0x00}, {0x28, 1}}, 0, SysFan, "1350000"},
    {"system field 11 with extra bit: divisor 2", {{0x47, 0xC0}, {0x5D, 0x40}, {0x28, 135}}, 0, SysFan, "5000"},
    {"system field 10 with extra bit: divisor 2", {{0x47, 0x80}, {0x5D, 0x40}, {0x28, 135}}, 0, SysFan, "5000"},
    {"system field 01 with extra bit: divisor 1", {{0x47, 0x40}, {0x5D, 0x40}, {0x28, 135}}, 0, SysFan, "10000"},
    {"CPU fan reads register 0x29", {{0x47, 0x00}, {0x28, 255}, {0x29, 135}}, 0, CpuFan, "10000"},
    {"CPU field 11: divisor 8", {{0x47, 0x30}, {0x5D, 0x00}, {0x29, 223}}, 0, CpuFan, "756"},
    {"CPU field 11 with its extra bit: divisor 2", {{0x47, 0x30}, {0x5D, 0x20}, {0x29, 135}}, 0, CpuFan, "5000"},
    {"CPU fan ignores the system extra bit", {{0x47, 0x30}, {0x5D, 0x40}, {0x29, 223}}, 0, CpuFan, "756"},
    {"system fan ignores the CPU bits", {{0x47, 0x30}, {0x5D, 0x20}, {0x28, 135}}, 0, SysFan, "10000"},
    {"fan count 0 is no speed", {{0x47, 0x00}, {0x28, 0}}, 0, SysFan, "无读数"},
    {"CPU fan count 0 is no speed", {{0x47, 0x00}, {0x29, 0}}, 0, CpuFan, "无读数"},
};

TEST_F(RefreshCycle, ConvertsRegisterBytesToTheTextsShown)
{
    for (const ConversionCase& c : kConversions) {
        // Clears the previous case's pins, so it has to come before this case's own.
        PinAll(0x00);
        for (auto [reg, value] : c.bank0)
            Pin(reg, value);
        Pin(0x50, c.cpuTempByte, 1);
        dlg.RefreshReadings();
        EXPECT_EQ(std::string(c.shown), FieldText(dlg, c.field)) << c.what;
    }
}

TEST_F(RefreshCycle, ShowsTheChipsetVoltageHeldByTheDialog)
{
    // The texts are rounded to two decimals, not cut: 1.237 shows 1.24, and 1.299 carries over to
    // 1.30.
    const std::pair<float, const char*> cases[]
        = {{1.237f, "1.24"}, {1.267f, "1.27"}, {1.299f, "1.30"}, {1.329f, "1.33"}};
    for (auto [volts, shown] : cases) {
        dlg.m_fChipsetVolt = volts;
        dlg.RefreshReadings();
        EXPECT_STREQ(shown, dlg.m_strChipsetVolt) << volts;
    }
}

TEST_F(RefreshCycle, EveryByteOfEveryRegisterGivesWellFormedTexts)
{
    // The minus sign is allowed because low memory counts fall below zero.
    const std::regex volts(R"(-?\d+\.\d\d)");
    // A bare 0 or a leading zero does not match, so a fan without a speed has to show one of the
    // two words instead.
    const std::regex rpm(R"([1-9]\d*)");
    dlg.m_fChipsetVolt = 1.329f;
    // Each pair is bank then register, the reverse of Pin's argument order.
    const std::pair<int, int> registers[] = {
        {0, 0x4E}, {1, 0x50}, {0, 0x20}, {0, 0x22}, {0, 0x24}, {0, 0x27}, {0, 0x28}, {0, 0x29}, {0, 0x47}, {0, 0x5D}};
    for (auto [bank, reg] : registers) {
        for (int value = 0; value <= 255; ++value) {
            // Resets the other registers to a harmless middle value: as a fan count, 0x80 is 128,
            // a turning fan, and in 0x5D it sets neither extra bit. Only the register under test
            // can then produce an unusual text.
            PinAll(0x80);
            // The bank select byte is set through its own helper, not pinned like a register
            // within a bank.
            if (reg == 0x4E)
                SetBankSelect(value);
            else
                Pin(reg, value, bank);
            bus.Clear();
            dlg.RefreshReadings();
            // The hex setting stays on in the stream, so the value is printed in hex as well.
            SCOPED_TRACE(testing::Message() << "register " << std::hex << reg << " = " << value);
            // No byte value may add or skip a port access. A wrong count ends the whole test at
            // once, while the checks after it report and carry on.
            ASSERT_EQ(36u, bus.Events().size());
            EXPECT_GE(dlg.m_nCpuTemp, 0);
            EXPECT_LE(dlg.m_nCpuTemp, 255);
            EXPECT_GE(dlg.m_nSysTemp, 0);
            EXPECT_LE(dlg.m_nSysTemp, 255);
            for (const char* v : {(const char*)dlg.m_strCpuVolt, (const char*)dlg.m_strMemVolt,
                     (const char*)dlg.m_str12Volt, (const char*)dlg.m_strChipsetVolt})
                EXPECT_TRUE(std::regex_match(v, volts)) << v;
            for (const char* f : {(const char*)dlg.m_strCpuFan, (const char*)dlg.m_strSysFan})
                EXPECT_TRUE(std::regex_match(f, rpm) || std::string(f) == "停止" || std::string(f) == "无读数") << f;
        }
    }
}

}  // namespace
