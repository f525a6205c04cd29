// The readings' writers and the one sensor table (readings/ReadingText.h,
// readings/SensorTable.h): a fan at rest and one without a reading in every form, the
// JSON of a reading not taken, and the table's rows, one per sensor with a key of its own.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "readings/ReadingText.h"
#include "readings/SensorTable.h"

namespace {

// Runs one fixed set of readings through the CSV, JSON and text writers and compares the results
// with literal strings, which pins rounding, column order and the way a fan without a number is
// shown. The voltages carry a third decimal so that rounding is visible: 1.296 becomes 1.30 and
// 2.634 becomes 2.63. The last test ties the rows of kSensors to the CSV header.
SensorReadings FansAtRestAndUnread()
{
    SensorReadings r;
    r.cpuTempC = 47;
    r.sysTempC = 31;
    r.cpuVolts = 1.296;
    r.memVolts = 2.634;
    r.rail12Volts = 12.144;
    r.chipsetVolts = 1.24f;
    r.cpuFan = {hwm::FanSpeed::Stopped, 0};
    r.sysFan = {hwm::FanSpeed::NoReading, 0};
    return r;
}

// The day comes before the fourth number here, unlike in SYSTEMTIME. That 2 shows up in none of
// the expected texts.
const UtcTime kTime {2026, 12, 15, 2, 7, 57, 45, 250};

TEST(ReadingText, AFanAtRestIsZeroAndOneWithoutAReadingHasNoNumber)
{
    // The row ends in a comma: the unread system fan keeps its column but leaves it empty, while
    // the stopped fan writes 0.
    EXPECT_EQ("2026-12-15T07:57:45.250Z,false,47,31,1.30,2.63,1.24,12.14,0,\n",
        CsvReading(kTime, FansAtRestAndUnread(), false));
    EXPECT_EQ(
        "{\"time\": \"2026-12-15T07:57:45.250Z\", \"simulated\": true, \"cpu_temp_c\": 47, \"system_temp_c\": 31, "
        "\"cpu_volts\": 1.30, \"memory_volts\": 2.63, \"chipset_volts\": 1.24, \"rail_12v_volts\": 12.14, "
        "\"cpu_fan_rpm\": 0, \"system_fan_rpm\": null}\n",
        JsonReading(kTime, FansAtRestAndUnread(), true));
    const std::string text = TextReading(kTime, FansAtRestAndUnread(), false);
    // The newline in the search text proves that nothing, such as a unit, follows the fan's words.
    EXPECT_NE(std::string::npos, text.find(hwm::FanSpeed {hwm::FanSpeed::Stopped, 0}.Text() + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find(hwm::FanSpeed {hwm::FanSpeed::NoReading, 0}.Text() + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" 12.14 V\n")) << text;
}

TEST(ReadingText, AReadingNotTakenNamesTheBusHeld)
{
    const struct {
        HeldBus bus;
        const char* named;
    } cases[] = {{HeldBus::Smbus, "smbus"}, {HeldBus::SensorChip, "isa"}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::string("{\"time\": \"2026-12-15T07:57:45.250Z\", \"simulated\": false, \"error\": \"reading not "
                              "taken: another program held the ")
                + c.named + " bus past the wait\"}\n",
            JsonNotTaken(kTime, c.bus, false));
    }
}

TEST(SensorTable, HasOneRowPerSensorEachWithAKeyAndAnInputOfItsOwn)
{
    std::set<std::string> keys, inputs;
    for (const Sensor& sensor : kSensors) {
        keys.insert(sensor.key);
        inputs.insert(sensor.hwmonName);
    }
    // A set drops duplicates, so two rows sharing a key would leave it short of kSensorCount.
    EXPECT_EQ(kSensorCount, keys.size());
    EXPECT_EQ(kSensorCount, inputs.size());
    EXPECT_EQ("time,simulated,cpu_temp_c,system_temp_c,cpu_volts,memory_volts,chipset_volts,rail_12v_volts,cpu_fan_rpm,"
              "system_fan_rpm\n",
        CsvHeader());
}

}  // namespace
