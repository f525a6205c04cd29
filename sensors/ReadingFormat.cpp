#include "sensors/ReadingFormat.h"
#include <cstdio>
#include <utility>

namespace {

// One value of a reading as the formats need it: its number, if it has one, and for a fan
// that is not turning the dialog's text, which text shows instead of number and unit.
struct Value {
    bool hasNumber = true;
    std::string number;
    std::string dialogText;
};

Value Number(std::string number) { return {true, std::move(number), std::string()}; }

// A fan's number is its rpm while turning, 0 when stopped, none without a reading.
Value Fan(const hwm::FanSpeed& fan)
{
    const bool turning = fan.state == hwm::FanSpeed::Turning;
    return {fan.state != hwm::FanSpeed::NoReading, std::to_string(fan.rpm), turning ? std::string() : fan.Text()};
}

// The eight readings, in the dialog's order: name in CSV and JSON, the dialog's label, the
// unit shown after the value in text, and the value in a reading.
const struct {
    const char* name;
    const char* label;
    const char* unit;
    Value (*of)(const SensorReadings&);
} kValues[] = {
    {"cpu_temp_c", "CPU温度(摄氏度)", "°C", [](const SensorReadings& r) { return Number(std::to_string(r.cpuTempC)); }},
    {"system_temp_c", "系统温度(摄氏度)", "°C",
        [](const SensorReadings& r) { return Number(std::to_string(r.sysTempC)); }},
    {"cpu_volts", "CPU电压(伏)", "V", [](const SensorReadings& r) { return Number(r.CpuVoltText()); }},
    {"memory_volts", "内存电压(伏)", "V", [](const SensorReadings& r) { return Number(r.MemVoltText()); }},
    {"chipset_volts", "芯片组电压(伏)", "V", [](const SensorReadings& r) { return Number(r.ChipsetVoltText()); }},
    {"rail_12v_volts", "+12伏电压(伏)", "V", [](const SensorReadings& r) { return Number(r.Rail12VoltText()); }},
    {"cpu_fan_rpm", "CPU风扇转速(转/分钟)", "rpm", [](const SensorReadings& r) { return Fan(r.cpuFan); }},
    {"system_fan_rpm", "系统风扇转速(转/分钟)", "rpm", [](const SensorReadings& r) { return Fan(r.sysFan); }},
};

const char kSimulatedMark[] = "模拟主板 (simulated board)";
constexpr int kLabelColumns = 24;  // GBK: each Chinese character is two bytes and two columns

std::string TextReading(const std::string& time, const SensorReadings& r, bool simulated)
{
    std::string text = time;
    if (simulated)
        text += std::string("  ") + kSimulatedMark;
    text += "\n";
    for (const auto& v : kValues) {
        const Value value = v.of(r);
        const std::string shown = value.dialogText.empty() ? value.number + " " + v.unit : value.dialogText;
        char line[96];
        std::snprintf(line, sizeof line, "  %-*s %s\n", kLabelColumns, v.label, shown.c_str());
        text += line;
    }
    return text + "\n";
}

std::string CsvReading(const std::string& time, const SensorReadings& r, bool simulated)
{
    std::string row = time + (simulated ? ",true" : ",false");
    for (const auto& v : kValues) {
        const Value value = v.of(r);
        row += "," + (value.hasNumber ? value.number : std::string());
    }
    return row + "\n";
}

std::string JsonReading(const std::string& time, const SensorReadings& r, bool simulated)
{
    std::string object = "{\"time\": \"" + time + "\", \"simulated\": " + (simulated ? "true" : "false");
    for (const auto& v : kValues) {
        const Value value = v.of(r);
        object += std::string(", \"") + v.name + "\": " + (value.hasNumber ? value.number : "null");
    }
    return object + "}\n";
}

}  // namespace

std::string FormatHeader(OutputFormat format)
{
    if (format != OutputFormat::Csv)
        return std::string();
    std::string header = "time,simulated";
    for (const auto& v : kValues)
        header += std::string(",") + v.name;
    return header + "\n";
}

std::string FormatReading(OutputFormat format, const UtcTime& utc, const SensorReadings& readings, bool simulated)
{
    const std::string time = IsoTime(utc);
    switch (format) {
    case OutputFormat::Csv:
        return CsvReading(time, readings, simulated);
    case OutputFormat::Json:
        return JsonReading(time, readings, simulated);
    default:
        return TextReading(time, readings, simulated);
    }
}
