// The /metrics page: the whole page for one reading, the page of a reading not taken,
// fans at rest and without a reading, the voltage settings in force by register 0x12's
// byte, and the escapes of the machine's names and the version. The whole page is the one
// golden page, tests/exporter/metrics-page.txt.
#include <gtest/gtest.h>
#include <string>
#include "MetricsPageGolden.h"  // made from tests/exporter/metrics-page.txt
#include "exporter/MetricsPage.h"

namespace {

using exporter::ExporterIdentity;
using exporter::MachineName;
using exporter::MetricsPage;
using exporter::ServedReading;

ServedReading TypicalReading()
{
    ServedReading r;
    r.taken = true;
    r.readings.cpuTempC = 47;
    r.readings.sysTempC = 31;
    // The chip's conversions of the simulated board's typical counts.
    r.readings.cpuVolts = hwm::CpuVolts(81);         // 1.296
    r.readings.memVolts = hwm::MemVolts(166);        // 2.634: memory at +0.03 V
    r.readings.rail12Volts = hwm::Rail12Volts(115);  // 12.144
    r.readings.chipsetVolts = 1.24f;
    r.readings.voltageCodes = 0x32;  // chipset code 3 (default), memory code 2 (+0.03 V)
    r.readings.cpuFan = {hwm::FanSpeed::Turning, 3199};
    r.readings.sysFan = {hwm::FanSpeed::Turning, 2096};
    r.ageMs = 120;
    r.skippedIsa = 2;
    r.skippedSmbus = 0;
    return r;
}

MachineName Machine(const char* nodename, const char* domain)
{
    return MachineName {nodename, "5.1", "5.1.2600 Service Pack 3", "x86", domain};
}

const ExporterIdentity kBoard {false, "1.0.0.1", Machine("KASSE-3", "WORKGROUP")};

TEST(MetricsPage, IsTheWholePageForAReading)
{
    // The reading served by a board on the driver's bus, as the golden page shows it.
    EXPECT_EQ(std::string(kMetricsPageGolden), MetricsPage(TypicalReading(), kBoard));
}

// A reading another program kept a bus from has no sensor series at all, not stale ones.
TEST(MetricsPage, AReadingNotTakenHasNoSensorSeries)
{
    ServedReading r = TypicalReading();
    r.taken = false;
    r.heldBus = HeldBus::Smbus;
    r.skippedSmbus = 7;
    const std::string page = MetricsPage(r, ExporterIdentity {true, "1.0.0.1"});
    EXPECT_EQ(std::string::npos, page.find("node_hwmon")) << page;
    EXPECT_EQ(std::string::npos, page.find("vantoro_voltage_setting")) << page;
    EXPECT_NE(std::string::npos, page.find("\nvantoro_reading_ok 0\n")) << page;
    EXPECT_NE(std::string::npos, page.find("\nvantoro_readings_skipped_total{bus=\"smbus\"} 7\n")) << page;
    EXPECT_NE(std::string::npos, page.find("\nvantoro_simulated 1\n")) << page;
    EXPECT_EQ('\n', page.back());
}

// A fan at rest is 0; a fan without a reading is left out, with its label line.
TEST(MetricsPage, AFanAtRestIsZeroAndAFanWithoutAReadingIsLeftOut)
{
    ServedReading r = TypicalReading();
    r.readings.cpuFan = {hwm::FanSpeed::Stopped, 0};
    r.readings.sysFan = {hwm::FanSpeed::NoReading, 0};
    const std::string page = MetricsPage(r, kBoard);
    EXPECT_NE(std::string::npos, page.find("\nnode_hwmon_fan_rpm{chip=\"isa_0295\",sensor=\"fan1\"} 0\n")) << page;
    EXPECT_EQ(std::string::npos, page.find("sensor=\"fan2\"")) << page;
}

// Each menu entry of memory and chipset by the code register 0x12 holds for it (the two
// fields pair codes and entries differently); the other bits of the byte change nothing.
TEST(MetricsPage, PublishesTheSettingsInForceFromRegister0x12)
{
    const struct {
        int byte;
        const char* memory;
        const char* chipset;
    } cases[] = {
        {0x33, "0", "0"},
        {0x32, "0.03", "0"},
        {0x31, "0.06", "0"},
        {0x30, "0.09", "0"},
        {0x13, "0", "0.03"},
        {0x23, "0", "0.06"},
        {0x03, "0", "0.09"},
        {0xCC, "0.09", "0.09"},
    };
    for (const auto& c : cases) {
        ServedReading r = TypicalReading();
        r.readings.voltageCodes = c.byte;
        const std::string page = MetricsPage(r, kBoard);
        const std::string prefix = "\nvantoro_voltage_setting_raise_volts{chip=\"isa_0295\",sensor=";
        EXPECT_NE(std::string::npos, page.find(prefix + "\"in1\"} " + c.memory + "\n")) << c.byte << page;
        EXPECT_NE(std::string::npos, page.find(prefix + "\"in2\"} " + c.chipset + "\n")) << c.byte << page;
    }
    ServedReading unread = TypicalReading();
    unread.readings.voltageCodes = -1;
    EXPECT_EQ(std::string::npos, MetricsPage(unread, kBoard).find("vantoro_voltage_setting")) << "register not read";
}
TEST(MetricsPage, EscapesTheVersionLabel)
{
    const std::string page = MetricsPage(TypicalReading(), ExporterIdentity {false, "1.0 \"test\"\\\n"});
    EXPECT_NE(std::string::npos, page.find("vantoro_build_info{version=\"1.0 \\\"test\\\"\\\\\\n\"} 1\n")) << page;
}

// The machine's names come from the system: each escaped as the format requires, and
// there with a reading not taken too.
TEST(MetricsPage, EscapesTheMachinesNames)
{
    ServedReading r = TypicalReading();
    r.taken = false;
    const std::string page = MetricsPage(r, ExporterIdentity {false, "1.0.0.1", Machine("PC \"7\"\\a\nb", "(none)")});
    EXPECT_NE(std::string::npos,
        page.find("\nnode_uname_info{nodename=\"PC \\\"7\\\"\\\\a\\nb\",sysname=\"Windows\",release=\"5.1\","
                  "version=\"5.1.2600 Service Pack 3\",machine=\"x86\",domainname=\"(none)\"} 1\n"))
        << page;
}

}  // namespace

namespace {

// A scraper's requests one after another: each page the writer gives is the page written
// whole for that reading, whether the reading changed, only its age did, or nothing did.
TEST(MetricsPage, AWriterGivesEachRequestThePageWrittenWhole)
{
    const ExporterIdentity identity {true, "1.0.0.1", Machine("BOARD-07", "WORKGROUP")};
    const ExporterIdentity other {false, "1.0.0.2", Machine("BOARD-08", "LAB")};
    const auto with = [](auto change) {
        ServedReading r = TypicalReading();
        change(r);
        return r;
    };
    const struct {
        const char* what;
        ServedReading reading;
        const ExporterIdentity* identity;
    } requests[] = {
        {"the first", TypicalReading(), &identity},
        {"the same again", TypicalReading(), &identity},
        {"only older", with([](ServedReading& r) { r.ageMs = 499; }), &identity},
        {"a new temperature", with([](ServedReading& r) { r.readings.cpuTempC = 48; }), &identity},
        {"a fan stopped", with([](ServedReading& r) {
             r.readings.sysFan = {hwm::FanSpeed::Stopped, 0};
         }),
            &identity},
        {"a fan without a reading", with([](ServedReading& r) {
             r.readings.cpuFan = {hwm::FanSpeed::NoReading, 0};
         }),
            &identity},
        {"another setting in force", with([](ServedReading& r) { r.readings.voltageCodes = 0x30; }), &identity},
        {"one more skipped", with([](ServedReading& r) { r.skippedSmbus = 1; }), &identity},
        {"not taken", with([](ServedReading& r) { r.taken = false; }), &identity},
        {"not taken, older", with([](ServedReading& r) { r.taken = false, r.ageMs = 1700; }), &identity},
        {"taken again", TypicalReading(), &identity},
        {"another exporter", TypicalReading(), &other},
    };
    exporter::MetricsPageWriter writer;
    for (const auto& request : requests)
        EXPECT_EQ(MetricsPage(request.reading, *request.identity), writer.Page(request.reading, *request.identity))
            << request.what;
}

}  // namespace
