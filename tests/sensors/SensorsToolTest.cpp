// The console sensors tool on the recording bus and the simulated board: the port traffic
// of one reading against the main dialog's, its values against the dialog's texts, each
// output format, pacing, Ctrl+C during a reading and during a pause, the refused grant,
// failed writes and the bus locks. One reading itself: tests/tool/ReadBoardTest.cpp; the
// console handler: tests/tool/ConsoleStopTest.cpp.
#include <algorithm>
#include <functional>
#include <memory>
#include "sensors/ReadingFormat.h"
#include "sensors/SensorsRun.h"
#include "tests/support/BusLockHolder.h"
#include "tests/support/HardwareFixture.h"
#include "tests/support/StringOutput.h"
#include "tests/support/VirtualClock.h"

namespace {

constexpr SYSTEMTIME kTime = {2026, 12, 2, 15, 7, 57, 45, 250};

// The loop's time on the board's virtual clock; a pause advances it. Ctrl+C is the flag.
class FakePacing : public SensorsPacing {
public:
    explicit FakePacing(VirtualClock& clock) : m_clock(clock) { }
    SYSTEMTIME UtcNow() override { return kTime; }
    std::uint64_t NowMs() override { return m_clock.NowMs(); }
    bool Pause(unsigned milliseconds) override
    {
        pauses.push_back(milliseconds);
        m_clock.Advance(milliseconds);
        if (duringPause)
            duringPause();
        return stop;
    }
    bool StopRequested() override { return stop; }

    std::vector<unsigned> pauses;
    std::function<void()> duringPause;
    bool stop = false;

private:
    VirtualClock& m_clock;
};

// The recording bus with Ctrl+C arriving just before one of its accesses.
class InterruptedBus : public RecordingBus {
public:
    InterruptedBus(PortBus* backing, size_t stopBefore, FakePacing& pacing) :
        RecordingBus(backing), m_stopBefore(stopBefore), m_pacing(pacing)
    {
    }
    std::uint8_t In(std::uint16_t port) override
    {
        Arrive();
        return RecordingBus::In(port);
    }
    void Out(std::uint16_t port, std::uint8_t value) override
    {
        Arrive();
        RecordingBus::Out(port, value);
    }

private:
    void Arrive()
    {
        if (m_accesses++ == m_stopBefore)
            m_pacing.stop = true;
    }
    size_t m_stopBefore;
    size_t m_accesses = 0;
    FakePacing& m_pacing;
};

class SensorsTool : public HardwareFixture {
protected:
    PortAccess ports {&bus};
    FakePacing pacing {clock};

    void SetUp() override
    {
        HardwareFixture::SetUp();
        ASSERT_TRUE(ports.Grant());
    }

    void PinTypicalBoard() { typical::PinBoard(board); }

    std::string Take(const SensorsOptions& options, PortAccess& access)
    {
        StringOutput out, err;
        EXPECT_EQ(kExitDone, TakeReadings(options, access, pacing, out, err));
        EXPECT_EQ("", err.str());
        return out.str();
    }

    static SensorsOptions Options(int count, OutputFormat format = OutputFormat::Json, bool simulated = true)
    {
        SensorsOptions o;
        o.count = count;
        o.format = format;
        o.simulated = simulated;
        return o;
    }
};

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// One reading on the typical board: the chipset setting (Read Byte of register 0x12), then
// one refresh cycle.
std::vector<PortEvent> TypicalReading() { return expect::Join({expect::SmbRead(0x12, 0x13), typical::RefreshCycle()}); }

TEST_F(SensorsTool, NeverWritesTheVoltageDeviceAndLeavesTheBankSelectAsFound)
{
    std::vector<std::uint8_t> device;
    for (int reg = 0; reg <= 255; ++reg)
        device.push_back(board.VoltageDevice().Read(static_cast<std::uint8_t>(reg)));

    for (int found : {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "bank select found as " << found);
        SetBankSelect(found);
        board.Smbus().ClearLog();
        bus.Clear();
        Take(Options(3), ports);
        EXPECT_EQ(found, board.Sensor().BankSelect());
        EXPECT_EQ(PortOut(0x296, found), bus.Events().back()) << Describe(bus.Events().back());
        ASSERT_EQ(3u, board.Smbus().Log().size());
        for (const SmbusTransaction& t : board.Smbus().Log())
            EXPECT_EQ(7, t.protocol) << "only Read Byte transactions, of register " << t.command;
    }
    for (int reg = 0; reg <= 255; ++reg)
        EXPECT_EQ(device[reg], board.VoltageDevice().Read(static_cast<std::uint8_t>(reg))) << "register " << reg;
}

struct FormatCase {
    OutputFormat format;
    const char* expected;
};

// Every register and the data register of the SMBus read 0xFF: the top of each scale,
// the default chipset code, both fans stopped.
const FormatCase kOpenBusFormats[] = {
    {OutputFormat::Json,
        "{\"time\": \"2026-12-15T07:57:45.250Z\", \"simulated\": false, \"cpu_temp_c\": 255, \"system_temp_c\": 255, "
        "\"cpu_volts\": 4.08, \"memory_volts\": 4.06, \"chipset_volts\": 1.24, \"rail_12v_volts\": 26.93, "
        "\"cpu_fan_rpm\": 0, \"system_fan_rpm\": 0}\n"},
    {OutputFormat::Csv,
        "time,simulated,cpu_temp_c,system_temp_c,cpu_volts,memory_volts,chipset_volts,rail_12v_volts,cpu_fan_rpm,"
        "system_fan_rpm\n"
        "2026-12-15T07:57:45.250Z,false,255,255,4.08,4.06,1.24,26.93,0,0\n"},
    {OutputFormat::Text,
        "2026-12-15T07:57:45.250Z\n"
        "  CPU温度(摄氏度)          255 °C\n"
        "  系统温度(摄氏度)         255 °C\n"
        "  CPU电压(伏)              4.08 V\n"
        "  内存电压(伏)             4.06 V\n"
        "  芯片组电压(伏)           1.24 V\n"
        "  +12伏电压(伏)            26.93 V\n"
        "  CPU风扇转速(转/分钟)     停止\n"
        "  系统风扇转速(转/分钟)    停止\n"
        "\n"},
};

TEST_F(SensorsTool, EachFormatOnTheRecordingBus)
{
    RecordingBus open;  // nothing behind it: an open bus
    PortAccess access(&open);
    ASSERT_TRUE(access.Grant());
    for (const FormatCase& c : kOpenBusFormats)
        EXPECT_EQ(c.expected, Take(Options(1, c.format, false), access));
}

// The typical board with the system fan's count at 0: a fan without a reading.
const FormatCase kSimulatedFormats[] = {
    {OutputFormat::Json,
        "{\"time\": \"2026-12-15T07:57:45.250Z\", \"simulated\": true, \"cpu_temp_c\": 47, \"system_temp_c\": 31, "
        "\"cpu_volts\": 1.34, \"memory_volts\": 2.60, \"chipset_volts\": 1.27, \"rail_12v_volts\": 12.14, "
        "\"cpu_fan_rpm\": 3199, \"system_fan_rpm\": null}\n"},
    {OutputFormat::Csv,
        "time,simulated,cpu_temp_c,system_temp_c,cpu_volts,memory_volts,chipset_volts,rail_12v_volts,cpu_fan_rpm,"
        "system_fan_rpm\n"
        "2026-12-15T07:57:45.250Z,true,47,31,1.34,2.60,1.27,12.14,3199,\n"},
    {OutputFormat::Text,
        "2026-12-15T07:57:45.250Z  模拟主板 (simulated board)\n"
        "  CPU温度(摄氏度)          47 °C\n"
        "  系统温度(摄氏度)         31 °C\n"
        "  CPU电压(伏)              1.34 V\n"
        "  内存电压(伏)             2.60 V\n"
        "  芯片组电压(伏)           1.27 V\n"
        "  +12伏电压(伏)            12.14 V\n"
        "  CPU风扇转速(转/分钟)     3199 rpm\n"
        "  系统风扇转速(转/分钟)    无读数\n"
        "\n"},
};

TEST_F(SensorsTool, EachFormatOnTheSimulatedBoardSaysSimulated)
{
    PinTypicalBoard();
    Pin(0x28, 0);
    for (const FormatCase& c : kSimulatedFormats)
        EXPECT_EQ(c.expected, Take(Options(1, c.format, true), ports));
}

TEST_F(SensorsTool, ReadingsStartOneIntervalApart)
{
    // Each reading spends 70 ms in the chipset read's waits; the rest of the interval is paused.
    const std::pair<unsigned, std::vector<unsigned>> cases[] = {{500, {430, 430}}, {100, {30, 30}}};
    for (const auto& [interval, pauses] : cases) {
        pacing.pauses.clear();
        SensorsOptions o = Options(3);
        o.intervalMs = interval;
        EXPECT_EQ(3u, Lines(Take(o, ports)));
        EXPECT_EQ(pauses, pacing.pauses) << "interval " << interval;
    }
}

TEST_F(SensorsTool, CtrlCDuringAReadingFinishesItRestoresTheBankSelectAndEnds)
{
    PinTypicalBoard();
    const size_t accesses = 3 + 1 + 36;  // the chipset read's port accesses, then the cycle's
    for (size_t stopBefore : {size_t(0), size_t(3), size_t(20), accesses - 1}) {
        SCOPED_TRACE(testing::Message() << "Ctrl+C before access " << stopBefore);
        pacing.stop = false;
        SetBankSelect(0x80);
        InterruptedBus interrupted(&board, stopBefore, pacing);
        PortAccess access(&interrupted);
        ASSERT_TRUE(access.Grant());
        const std::string out = Take(Options(0), access);  // until Ctrl+C
        EXPECT_TRUE(SameEvents(TypicalReading(), interrupted.Events()));
        EXPECT_EQ(1u, Lines(out));
        EXPECT_EQ(0x80, board.Sensor().BankSelect());
    }
}

TEST_F(SensorsTool, CtrlCDuringThePauseEndsWithoutAnotherReading)
{
    pacing.duringPause = [this] { pacing.stop = true; };
    const std::string out = Take(Options(0), ports);
    EXPECT_EQ(1u, Lines(out));
    EXPECT_EQ(1u, pacing.pauses.size());
}

TEST_F(SensorsTool, ARefusedGrantIsOneLineNamingTheFolderAndExitCodeTwo)
{
    RecordingBus refusing(&board, false);
    StringOutput out, err;
    EXPECT_EQ(2, RunSensors(Options(3), refusing, "C:\\Tools\\Vantoro", pacing, out, err));
    EXPECT_EQ("", out.str());
    EXPECT_EQ(1u, Lines(err.str()));
    EXPECT_NE(std::string::npos, err.str().find("port access refused")) << err.str();
    EXPECT_NE(std::string::npos, err.str().find("\"Run as administrator\"")) << err.str();
    EXPECT_NE(std::string::npos, err.str().find("only in C:\\Tools\\Vantoro\n")) << err.str();
    EXPECT_TRUE(SameEvents({}, refusing.Events()));
}

TEST_F(SensorsTool, AGrantedRunTakesTheReadingsAndExitsWithZero)
{
    StringOutput out, err;
    EXPECT_EQ(0, RunSensors(Options(2, OutputFormat::Csv), bus, "", pacing, out, err));
    EXPECT_EQ(3u, Lines(out.str())) << "header and two rows";
    EXPECT_EQ("", err.str());
}

std::vector<PortEvent> Repeated(const std::vector<PortEvent>& events, size_t times)
{
    std::vector<PortEvent> all;
    for (size_t i = 0; i < times; ++i)
        all.insert(all.end(), events.begin(), events.end());
    return all;
}

// A write that fails (a closed pipe, a full disk) stops the run at once: the reading under
// way was finished before its write, so the bank select is back as found; nothing more is
// read or written; exit code 74 and one line on standard error.
TEST_F(SensorsTool, AFailedWriteStopsTheRunAtOnceWithExitCode74)
{
    PinTypicalBoard();
    const struct {
        OutputFormat format;
        size_t failingWrite;  // 0 is the first
        size_t readings;      // taken before the stop
        const char* what;
    } cases[] = {
        {OutputFormat::Csv, 0, 0, "CSV's header"},
        {OutputFormat::Csv, 1, 1, "CSV's first row"},
        {OutputFormat::Json, 0, 1, "the first JSON line"},
        {OutputFormat::Text, 2, 3, "the third reading in text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus.Clear();
        StringOutput out(c.failingWrite), err;
        EXPECT_EQ(kExitOutputFailed, TakeReadings(Options(10, c.format), ports, pacing, out, err));
        EXPECT_EQ(c.failingWrite + 1, out.Writes()) << "a write after the failed one";
        EXPECT_TRUE(SameEvents(Repeated(TypicalReading(), c.readings), bus.Events()));
        EXPECT_EQ(0x80, board.Sensor().BankSelect());
        EXPECT_NE(std::string::npos, err.str().find("could not be written")) << err.str();
    }
}

// Bus locks of the test's own names, held by another thread as another program would.
// A bus that stays taken for the tool's whole wait: that reading is one line on standard
// error, nothing is printed for it, and the run ends with exit code 75. A lock whose
// holder ended holding it is taken, and the reading is made as ever.
TEST_F(SensorsTool, AReadingWhoseBusStaysTakenIsReportedNotPrinted)
{
    PinTypicalBoard();
    const std::string isaName = TestLockName("isa"), smbusName = TestLockName("smbus");
    const SharedBusLocks locks(isaName.c_str(), smbusName.c_str());
    const struct {
        const std::string& held;
        const char* bus;
        std::vector<PortEvent> made;  // the accesses made before the reading was given up
    } cases[] = {
        {smbusName, "SMBus", {}},
        {isaName, "sensor chip", expect::SmbRead(0x12, 0x13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        bus.Clear();
        BusLockHolder other(c.held.c_str(), BusLockHolder::Hold);
        StringOutput out, err;
        EXPECT_EQ(kExitReadingNotTaken, TakeReadings(Options(1), ports, pacing, out, err, &locks));
        EXPECT_EQ("", out.str());
        EXPECT_EQ("VantoroSensors: reading at 2026-12-15T07:57:45.250Z not taken: another program held the "
                + std::string(c.bus) + " for 2000 ms\n",
            err.str());
        EXPECT_TRUE(SameEvents(c.made, bus.Events()));
    }

    bus.Clear();
    BusLockHolder abandonedIsa(isaName.c_str(), BusLockHolder::Abandon);
    BusLockHolder abandonedSmbus(smbusName.c_str(), BusLockHolder::Abandon);
    StringOutput out, err;
    EXPECT_EQ(kExitDone, TakeReadings(Options(1), ports, pacing, out, err, &locks));
    EXPECT_EQ(1u, Lines(out.str()));
    EXPECT_EQ("", err.str());
    EXPECT_TRUE(SameEvents(TypicalReading(), bus.Events())) << "the locks change no access";
}

}  // namespace
