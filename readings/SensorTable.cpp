/*
 * Defines the constant tables that turn a SensorReadings into named values: the kinds, and the
 * sensors, each of which refers to a kind and carries a function that picks its value from the
 * reading. Writers call that function and format the result by the row's kind. Number and Fan
 * build the value, so a fan's missing number and the text shown in its place are decided together.
 */
#include "readings/SensorTable.h"
#include <cmath>

// The dialog's label in both character sets from one literal.
#define DIALOG_LABEL(text) text, u8##text

namespace {

// A number in a reading: every sensor but the fans has one.
SensorValue Number(double number) { return {number, std::string()}; }

// A fan's number is its rpm while turning, 0 at rest, none without a reading; the dialog
// shows its own text for the two that are not turning.
SensorValue Fan(const hwm::FanSpeed& fan)
{
    // A fan at rest gets both the number 0 and a text, one without a reading only the text, and a
    // turning fan only its rpm.
    SensorValue value;
    if (fan.state != hwm::FanSpeed::NoReading)
        value.number = fan.state == hwm::FanSpeed::Turning ? fan.rpm : 0;
    if (fan.state != hwm::FanSpeed::Turning)
        value.dialogText = fan.Text();
    return value;
}

}  // namespace

const SensorKindRow kSensorKinds[kSensorKindCount] = {
    {SensorKind::Temperature, "°C", 0, 0, "node_hwmon_temp_celsius",
        "Temperature at the hardware monitor's input, in degrees Celsius."},
    {SensorKind::Voltage, "V", 2, 4, "node_hwmon_in_volts",
        "Voltage at the hardware monitor's input, in volts; in2 (Chipset) is not measured: it is the chipset setting "
        "in force that the voltage-control device reports, one of four values."},
    {SensorKind::Fan, "rpm", 0, 0, "node_hwmon_fan_rpm",
        "Fan speed at the hardware monitor's input, in revolutions per minute; 0 for a fan at rest."},
};

namespace {
// These references pick kinds by position, so reordering kSensorKinds means changing the indexes
// here too, or sensors take the wrong unit and decimals.
const SensorKindRow& kTemperature = kSensorKinds[0];
const SensorKindRow& kVoltage = kSensorKinds[1];
const SensorKindRow& kFan = kSensorKinds[2];
}  // namespace

// DIALOG_LABEL fills two members, label and labelUtf8. Row order is also the order of the CSV
// columns, so a row inserted in the middle shifts the columns after it. Adding a row needs
// kSensorCount raised as well, since surplus rows do not compile.
const Sensor kSensors[kSensorCount] = {
    {"cpu_temp_c", DIALOG_LABEL("CPU温度(摄氏度)"), kTemperature, "temp1", "CPU",
        [](const SensorReadings& r) { return Number(r.cpuTempC); }},
    {"system_temp_c", DIALOG_LABEL("系统温度(摄氏度)"), kTemperature, "temp2", "System",
        [](const SensorReadings& r) { return Number(r.sysTempC); }},
    {"cpu_volts", DIALOG_LABEL("CPU电压(伏)"), kVoltage, "in0", "CPU core",
        [](const SensorReadings& r) { return Number(r.cpuVolts); }},
    {"memory_volts", DIALOG_LABEL("内存电压(伏)"), kVoltage, "in1", "Memory",
        [](const SensorReadings& r) { return Number(r.memVolts); }},
    {"chipset_volts", DIALOG_LABEL("芯片组电压(伏)"), kVoltage, "in2", "Chipset",
        [](const SensorReadings& r) { return Number(r.chipsetVolts); }},
    {"rail_12v_volts", DIALOG_LABEL("+12伏电压(伏)"), kVoltage, "in3", "+12V",
        [](const SensorReadings& r) { return Number(r.rail12Volts); }},
    {"cpu_fan_rpm", DIALOG_LABEL("CPU风扇转速(转/分钟)"), kFan, "fan1", "CPU fan",
        [](const SensorReadings& r) { return Fan(r.cpuFan); }},
    {"system_fan_rpm", DIALOG_LABEL("系统风扇转速(转/分钟)"), kFan, "fan2", "System fan",
        [](const SensorReadings& r) { return Fan(r.sysFan); }},
};

double Sensor::Number(const SensorReadings& readings) const
{
    const SensorValue value = of(readings);
    // NaN keeps a fan without a reading apart from one at rest, which gives 0. It compares unequal
    // even to itself, so callers need std::isnan to detect it.
    return value.number ? *value.number : std::nan("");
}
