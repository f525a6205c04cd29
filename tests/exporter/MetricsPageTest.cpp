// The /metrics page: the whole page for one reading, the page of a reading not taken,
// fans at rest and without a reading, the voltage settings in force by register 0x12's
// byte, and numbers that never take a locale's comma.
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <string>
#include "exporter/MetricsPage.h"

namespace {

using exporter::DecimalText;
using exporter::ExporterIdentity;
using exporter::MachineName;
using exporter::MetricsPage;
using exporter::ServedReading;

ServedReading TypicalReading()
{
    ServedReading r;
    r.ok = true;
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
    const std::string expected
        = "# HELP node_hwmon_temp_celsius Temperature at the hardware monitor's input, in degrees Celsius.\n"
          "# TYPE node_hwmon_temp_celsius gauge\n"
          "node_hwmon_temp_celsius{chip=\"isa_0295\",sensor=\"temp1\"} 47\n"
          "node_hwmon_temp_celsius{chip=\"isa_0295\",sensor=\"temp2\"} 31\n"
          "# HELP node_hwmon_in_volts Voltage at the hardware monitor's input, in volts; in2 (Chipset) is not "
          "measured: it is the chipset setting in force that the voltage-control device reports, one of four "
          "values.\n"
          "# TYPE node_hwmon_in_volts gauge\n"
          "node_hwmon_in_volts{chip=\"isa_0295\",sensor=\"in0\"} 1.296\n"
          "node_hwmon_in_volts{chip=\"isa_0295\",sensor=\"in1\"} 2.634\n"
          "node_hwmon_in_volts{chip=\"isa_0295\",sensor=\"in2\"} 1.24\n"
          "node_hwmon_in_volts{chip=\"isa_0295\",sensor=\"in3\"} 12.144\n"
          "# HELP node_hwmon_fan_rpm Fan speed at the hardware monitor's input, in revolutions per minute; 0 for a "
          "fan at rest.\n"
          "# TYPE node_hwmon_fan_rpm gauge\n"
          "node_hwmon_fan_rpm{chip=\"isa_0295\",sensor=\"fan1\"} 3199\n"
          "node_hwmon_fan_rpm{chip=\"isa_0295\",sensor=\"fan2\"} 2096\n"
          "# HELP node_hwmon_in_min_volts Lowest voltage the input may read, in volts: the +12 V rail's ATX "
          "tolerance, 12 V - 5 %.\n"
          "# TYPE node_hwmon_in_min_volts gauge\n"
          "node_hwmon_in_min_volts{chip=\"isa_0295\",sensor=\"in3\"} 11.4\n"
          "# HELP node_hwmon_in_max_volts Highest voltage the input may read, in volts: the +12 V rail's ATX "
          "tolerance, 12 V + 5 %.\n"
          "# TYPE node_hwmon_in_max_volts gauge\n"
          "node_hwmon_in_max_volts{chip=\"isa_0295\",sensor=\"in3\"} 12.6\n"
          "# HELP vantoro_voltage_setting_raise_volts Raise over the board's default of the voltage setting in "
          "force for the input, in volts: 0 (default), 0.03, 0.06 or 0.09, as register 0x12 of the voltage-control "
          "device holds it for memory (in1) and chipset (in2). A setting, not a measurement: a change of it moves "
          "the input's reading on purpose.\n"
          "# TYPE vantoro_voltage_setting_raise_volts gauge\n"
          "vantoro_voltage_setting_raise_volts{chip=\"isa_0295\",sensor=\"in1\"} 0.03\n"
          "vantoro_voltage_setting_raise_volts{chip=\"isa_0295\",sensor=\"in2\"} 0\n"
          "# HELP node_hwmon_sensor_label The name of each sensor of the hardware monitor; always 1.\n"
          "# TYPE node_hwmon_sensor_label gauge\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"temp1\",label=\"CPU\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"temp2\",label=\"System\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"in0\",label=\"CPU core\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"in1\",label=\"Memory\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"in2\",label=\"Chipset\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"in3\",label=\"+12V\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"fan1\",label=\"CPU fan\"} 1\n"
          "node_hwmon_sensor_label{chip=\"isa_0295\",sensor=\"fan2\",label=\"System fan\"} 1\n"
          "# HELP vantoro_reading_ok 1 when the reading served was taken, 0 when another program held a bus past the "
          "wait.\n"
          "# TYPE vantoro_reading_ok gauge\n"
          "vantoro_reading_ok 1\n"
          "# HELP vantoro_readings_skipped_total Readings not taken because another program held the bus past the "
          "wait.\n"
          "# TYPE vantoro_readings_skipped_total counter\n"
          "vantoro_readings_skipped_total{bus=\"isa\"} 2\n"
          "vantoro_readings_skipped_total{bus=\"smbus\"} 0\n"
          "# HELP vantoro_reading_age_seconds Age of the reading served, in seconds.\n"
          "# TYPE vantoro_reading_age_seconds gauge\n"
          "vantoro_reading_age_seconds 0.12\n"
          "# HELP vantoro_simulated 1 when the readings come from the simulated board, else 0.\n"
          "# TYPE vantoro_simulated gauge\n"
          "vantoro_simulated 0\n"
          "# HELP vantoro_build_info The exporter's version; always 1.\n"
          "# TYPE vantoro_build_info gauge\n"
          "vantoro_build_info{version=\"1.0.0.1\"} 1\n"
          "# HELP node_hwmon_chip_names What each hardware monitor chip is; always 1.\n"
          "# TYPE node_hwmon_chip_names gauge\n"
          "node_hwmon_chip_names{chip=\"isa_0295\",chip_name=\"ZR-410/ZR-420 hardware monitor at ISA port 0x295\"} 1\n"
          "# HELP node_uname_info The machine's name and system, as Windows reports them; always 1.\n"
          "# TYPE node_uname_info gauge\n"
          "node_uname_info{nodename=\"KASSE-3\",sysname=\"Windows\",release=\"5.1\",version=\"5.1.2600 Service Pack "
          "3\","
          "machine=\"x86\",domainname=\"WORKGROUP\"} 1\n";
    EXPECT_EQ(expected, MetricsPage(TypicalReading(), kBoard));
}

// A reading another program kept a bus from has no sensor series at all, not stale ones.
TEST(MetricsPage, AReadingNotTakenHasNoSensorSeries)
{
    ServedReading r = TypicalReading();
    r.ok = false;
    r.heldBus = "smbus";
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

TEST(MetricsPage, WritesNumbersWithAPointWhateverTheLocale)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {47, 0, "47"},
        {0, 0, "0"},
        {1.296, 4, "1.296"},
        {1.2400000095367432, 4, "1.24"},
        {12.144000053405762, 4, "12.144"},
        {-0.022, 4, "-0.022"},
        {2.0, 4, "2"},
        {0.0004, 4, "0.0004"},
        {0.00004, 4, "0"},
        {1.99996, 4, "2"},
        {0.12, 3, "0.12"},
        {86400.001, 3, "86400.001"},
    };
    // A locale whose decimal mark is a comma: by its Linux, Windows or RFC 4646 name.
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
            comma = name;
            break;
        }
    }
    std::printf("numbers written under the locale %s\n", comma != nullptr ? comma : "C (no comma locale here)");
    for (const auto& c : cases)
        EXPECT_EQ(c.text, DecimalText(c.value, c.decimals)) << c.value;
    std::setlocale(LC_ALL, "C");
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
    r.ok = false;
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
        {"not taken", with([](ServedReading& r) { r.ok = false; }), &identity},
        {"not taken, older", with([](ServedReading& r) { r.ok = false, r.ageMs = 1700; }), &identity},
        {"taken again", TypicalReading(), &identity},
        {"another exporter", TypicalReading(), &other},
    };
    exporter::MetricsPageWriter writer;
    for (const auto& request : requests)
        EXPECT_EQ(MetricsPage(request.reading, *request.identity), writer.Page(request.reading, *request.identity))
            << request.what;
}

}  // namespace
